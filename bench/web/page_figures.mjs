// The web page's figures beside the desktop build's, in one run:
//   the download (the page's files, gzip-compressed as a static host sends them),
//   the time from opening the page to its first frame (headless Chromium, WebGL 2
//   on SwiftShader, 540 x 960), frames per second of a running level there
//   (unpaced) and in the desktop build (Mesa llvmpipe under Xvfb, vsync off), and
//   the frame's own work on the main thread (the game's C++ and its GL calls, from
//   the frame's start to its last GL call; wall clock, and the main thread's CPU)
//   on the start screen and in a running level, in the page and in the desktop
//   build, with their ratios.
//
//   node bench/web/page_figures.mjs [RUNS]     (after scripts/web --build-only and
//                                               scripts/play's release build)

import { createRequire } from 'node:module';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const site = path.join(root, 'build/web/site');
const runs = Number(process.argv[2] || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// ---- download ---------------------------------------------------------------
let raw = 0, packed = 0;
for (const f of fs.readdirSync(site)) {
  const data = fs.readFileSync(path.join(site, f));
  raw += data.length;
  packed += zlib.gzipSync(data, { level: 9 }).length;
}
console.log(`download: ${(packed / 1e6).toFixed(2)} MB gzip-compressed (${(raw / 1e6).toFixed(2)} MB as files)`);

// ---- the page in Chromium ---------------------------------------------------
const { chromium } = createRequire(path.join(root, 'build/web/tools/package.json'))('playwright-core');
const chromiumPath = process.env.GR_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const server = http.createServer((req, res) => {
  const name = new URL(req.url, 'http://localhost').pathname;
  fs.readFile(path.join(site, name === '/' ? 'index.html' : path.normalize(name)), (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': name.endsWith('.wasm') ? 'application/wasm' : name.endsWith('.js') ? 'text/javascript' : 'text/html' });
    res.end(data);
  });
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
});

// The running level (the game scene opened directly as a returning player, whom
// the tutorial does not stop, PLAY pressed by the script), and the start screen
// (the same, PLAY not pressed); then frames and their work counted while each
// runs; the first frame is timed with the loading screen.
const levelScript = 'store int currentlevel 1\nwait 10\nclick /Canvas/StartUI/StartButton\nwait 1000000\n';
const startScript = 'store int currentlevel 1\nwait 1000000\n';
const firstFrames = [], pageFps = [], pageStartFps = [], pageWork = [], pageStartWork = [], pageCpu = [], pageStartCpu = [];
// Frames per second and milliseconds of work a frame over four seconds, once
// the page has run 60 frames (the programs built, the level under way).
// Two figures a frame: the wall-clock time of the frame's work as the page
// measures it (Module.grFrameWorkMs), and the CPU time of the page's main thread
// (its tasks in a trace of those seconds). With SwiftShader the browser draws in
// its GPU process on the same cores: a WebGL call that finds the command buffer
// or its transfer memory full waits there for the drawing to catch up, and a
// loaded machine leaves the thread waiting for a core; neither is CPU time.
async function pageFrames(script) {
  const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
  await page.goto(`${base}?scene=Game&seed=7&unpaced=1&script=${encodeURIComponent(script)}`);
  await page.waitForFunction(() => {
    const d = window.Module && Module.grDump ? JSON.parse(Module.grDump('StartUI') || 'null') : null;
    return d && d.frame > 60;
  }, null, { timeout: 120000, polling: 200 });
  const read = () => page.evaluate(() => [Module.grFrames, Module.grFrameWorkMs]);
  await browser.startTracing(page, { categories: ['toplevel'] });
  const [f0, w0] = await read(), t0 = Date.now();
  await page.waitForTimeout(4000);
  const [f1, w1] = await read(), t1 = Date.now();
  const trace = JSON.parse((await browser.stopTracing()).toString());
  await page.close();
  const events = trace.traceEvents || trace;
  const main = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  let cpu = 0;
  for (const e of events)
    if (e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' && main.has(`${e.pid}:${e.tid}`)) cpu += (e.tdur || 0) / 1000;
  const frames = f1 - f0;
  return { fps: frames / ((t1 - t0) / 1000), work: (w1 - w0) / frames, cpu: cpu / frames };
}
for (let i = 0; i < runs; i++) {
  // A fresh visit, as a player opens it: the loading screen's first frame.
  const opening = await browser.newPage({ viewport: { width: 540, height: 960 } });
  const first = new Promise((resolve) => opening.on('console', (m) => {
    const hit = /first frame (\d+) ms/.exec(m.text());
    if (hit) resolve(Number(hit[1]));
  }));
  await opening.goto(base);
  firstFrames.push(await first);
  await opening.close();

  const level = await pageFrames(levelScript);
  pageFps.push(level.fps);
  pageWork.push(level.work);
  pageCpu.push(level.cpu);
  const start = await pageFrames(startScript);
  pageStartFps.push(start.fps);
  pageStartWork.push(start.work);
  pageStartCpu.push(start.cpu);
}
await browser.close();
server.close();
const list = (xs, digits) => xs.map((x) => x.toFixed(digits)).join(', ');
console.log(`page first frame: median ${median(firstFrames)} ms after opening (runs: ${firstFrames.join(', ')})`);
console.log(`page running level: median ${median(pageFps).toFixed(1)} fps (runs: ${list(pageFps, 1)})`);
console.log(`page start screen: median ${median(pageStartFps).toFixed(1)} fps (runs: ${list(pageStartFps, 1)})`);
console.log(`page frame work, running level: median ${median(pageWork).toFixed(2)} ms (runs: ${list(pageWork, 2)})`);
console.log(`page frame work, start screen: median ${median(pageStartWork).toFixed(2)} ms (runs: ${list(pageStartWork, 2)})`);
console.log(`page main-thread CPU a frame, running level: median ${median(pageCpu).toFixed(2)} ms (runs: ${list(pageCpu, 2)})`);
console.log(`page main-thread CPU a frame, start screen: median ${median(pageStartCpu).toFixed(2)} ms (runs: ${list(pageStartCpu, 2)})`);

// ---- the desktop build, same level, same size -------------------------------
const game = path.join(root, 'build/release/app/grumlet-run');
if (fs.existsSync(game)) {
  const desktopFps = [], unlimited = [], desktopWork = [], desktopStartWork = [], desktopCpu = [], desktopStartCpu = [];
  const dir = fs.mkdtempSync('/tmp/grumlet-figures-');
  const frames = 900;
  fs.writeFileSync(path.join(dir, 'level.play'), `store int currentlevel 1\nwait 10\nclick /Canvas/StartUI/StartButton\nwait ${frames}\n`);
  fs.writeFileSync(path.join(dir, 'start.play'), 'store int currentlevel 1\nwait 10\nclick /Canvas/StartUI/StartButton\nwait 1\n');
  fs.writeFileSync(path.join(dir, 'screen.play'), `store int currentlevel 1\nwait ${frames}\n`);
  // Runs a script; its seconds and each frame's work in ms (GR_FRAME_WORK_FD).
  const run = (script, threads) => {
    const t = process.hrtime.bigint();
    const env = { ...process.env, GR_FRAME_WORK_FD: '3' };
    if (threads) env.LP_NUM_THREADS = String(threads);
    else delete env.LP_NUM_THREADS;
    const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', game, '--scene', 'Game', '--window', '540x960', '--no-vsync',
      '--seed', '7', '--offline', '--data-dir', path.join(dir, 'data'), '--script', path.join(dir, script)],
      { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe', 'pipe'], maxBuffer: 1 << 24 });
    if (r.status !== 0) throw new Error(`desktop run failed: ${r.stderr}`);
    const lines = r.output[3].split('\n').filter((l) => l).map((l) => l.split(' ').map((x) => Number(x) / 1000));
    return { seconds: Number(process.hrtime.bigint() - t) / 1e9, work: lines.map((l) => l[0]), cpu: lines.map((l) => l[1]) };
  };
  // The mean work of the frames from the 60th on (as the page counts them).
  const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
  // Mesa limited to two threads (the budgets' setting), and with every core as
  // SwiftShader has in the browser.
  for (let i = 0; i < runs; i++) {
    // The level's frames alone: the whole run less a run that stops at the start.
    const level = run('level.play', 2);
    desktopFps.push(frames / (level.seconds - run('start.play', 2).seconds));
    desktopWork.push(mean(level.work.slice(70)));
    desktopCpu.push(mean(level.cpu.slice(70)));
    const screen = run('screen.play', 2);
    desktopStartWork.push(mean(screen.work.slice(60)));
    desktopStartCpu.push(mean(screen.cpu.slice(60)));
    unlimited.push(frames / (run('level.play', 0).seconds - run('start.play', 0).seconds));
  }
  fs.rmSync(dir, { recursive: true, force: true });
  console.log(`desktop running level, LP_NUM_THREADS=2: median ${median(desktopFps).toFixed(1)} fps (runs: ${list(desktopFps, 1)})`);
  console.log(`desktop running level, every core: median ${median(unlimited).toFixed(1)} fps (runs: ${list(unlimited, 1)})`);
  console.log(`desktop frame work, running level: median ${median(desktopWork).toFixed(2)} ms (runs: ${list(desktopWork, 2)})`);
  console.log(`desktop frame work, start screen: median ${median(desktopStartWork).toFixed(2)} ms (runs: ${list(desktopStartWork, 2)})`);
  console.log(`desktop main-thread CPU a frame, running level: median ${median(desktopCpu).toFixed(2)} ms (runs: ${list(desktopCpu, 2)})`);
  console.log(`desktop main-thread CPU a frame, start screen: median ${median(desktopStartCpu).toFixed(2)} ms (runs: ${list(desktopStartCpu, 2)})`);
  const ratio = (a, b) => (median(a) / median(b)).toFixed(2);
  console.log(`ratios, page / desktop: frame work running ${ratio(pageWork, desktopWork)}, start screen ${ratio(pageStartWork, desktopStartWork)}; ` +
    `main-thread CPU running ${ratio(pageCpu, desktopCpu)}, start screen ${ratio(pageStartCpu, desktopStartCpu)}; ` +
    `fps running ${ratio(pageFps, desktopFps)} (every core: ${ratio(pageFps, unlimited)})`);
} else {
  console.log('desktop: no build/release/app/grumlet-run (scripts/play builds it)');
}
