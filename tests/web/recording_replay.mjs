// A session played in the web page, with the browser's own touches at the
// page's own frame times, downloaded through the page's "recording" link, plays
// on the desktop (headless) to the same dump.
//
//   node tests/web/recording_replay.mjs SITE_DIR TOOLS_DIR GAME_PROGRAM
//
// Exits 77 (skipped) with the reason when the page, Chromium or playwright-core
// is missing (scripts/web --build-only makes the page and installs the tools).

import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';

const SKIP = 77;
const [site, tools, game] = process.argv.slice(2).map((p) => path.resolve(p));
function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(SKIP);
}
if (!fs.existsSync(path.join(site, 'grumlet-run.wasm'))) skip(`no web build in ${site} (scripts/web --build-only makes it)`);
let chromiumPath = process.env.GR_CHROMIUM;
for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
  if (chromiumPath) break;
  try { chromiumPath = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim(); } catch {}
}
if (!chromiumPath) skip('no chromium on PATH (or in GR_CHROMIUM)');
let chromium;
try {
  chromium = createRequire(path.join(tools, 'package.json'))('playwright-core').chromium;
} catch {
  skip(`no playwright-core in ${tools} (scripts/web installs it)`);
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const name = new URL(req.url, 'http://localhost').pathname;
  const file = path.join(site, name === '/' ? 'index.html' : path.normalize(name));
  if (!file.startsWith(site)) { res.writeHead(403); res.end(); return; }
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(data);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run'],
});
let code = 1;
try {
  const context = await browser.newContext({
    viewport: { width: 540, height: 960 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1, acceptDownloads: true,
  });
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  // The script starts the run and ends with a dump; the swipes in between are
  // the browser's own touches, at whatever frames they land.
  const script = 'store int currentlevel 6\nwait 60\nclick /Canvas/StartUI/StartButton\nwait 240\ndump Player\n';
  await page.goto(`http://127.0.0.1:${server.address().port}/?seed=7&scene=Game&script=${encodeURIComponent(script)}`);
  const cdp = await context.newCDPSession(page);
  const frame = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r()))));
  const dumped = () => lines.filter((l) => l.startsWith('{"frame"'));
  for (let i = 0; i < 2000 && dumped().length === 0; i++) {
    if (i > 20 && i % 25 === 0) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 270, y: 600 }] });
      await frame();
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 140, y: 600 }] });
      await frame();
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }
    await frame();
  }
  if (dumped().length !== 1) throw new Error(`the page's run gave no dump; last lines:\n${lines.slice(-6).join('\n')}`);

  const download = page.waitForEvent('download');
  await page.click('#recording');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'grumlet-web-recording-'));
  const file = path.join(dir, 'page.play');
  await (await download).saveAs(file);
  const recording = fs.readFileSync(file, 'utf8');
  const touches = recording.split('\n').filter((l) => l.startsWith('touch ')).length;

  const out = execFileSync(game, ['--headless', '--data-dir', path.join(dir, 'data'), '--script', file], {
    encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'],
  });
  const replayed = out.split('\n').filter((l) => l.startsWith('{"frame"'));
  fs.rmSync(dir, { recursive: true, force: true });
  if (touches === 0) console.log('FAILED: the recording has none of the browser\'s touches');
  else if (replayed.length !== 1 || replayed[0] !== dumped()[0]) {
    console.log(`FAILED: the desktop's replay ends elsewhere\npage:    ${dumped()[0].slice(0, 600)}\n` +
      `desktop: ${(replayed[0] || '').slice(0, 600)}`);
  } else {
    console.log(`ok: the page's recording (${recording.length} bytes, ${touches} touch lines) replays on the desktop to the same dump`);
    code = 0;
  }
} catch (e) {
  console.log(`FAILED: ${e.message}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(code);
