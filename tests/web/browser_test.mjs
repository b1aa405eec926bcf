// The web page in a real browser: serves the page for tests (build/web/test-site)
// on localhost, opens it in headless Chromium (WebGL 2 on its software
// renderer), plays the first level with touch events and reads the game's dumps
// from the console; then reloads the page and finds the stored progress. Then
// phone shapes, two tabs, full storage, and the page players are served
// (build/web/site): it ignores test parameters, installs, plays offline and
// takes a new build whole.
//
//   node tests/web/browser_test.mjs WEB_DIR [SCREENSHOT.png]
//
// WEB_DIR is scripts/web's folder (site/, test-site/, tools/). Exits 77
// (skipped) with the reason when the page, Chromium or playwright-core is
// missing: scripts/web builds the page and installs playwright-core.

import { createRequire } from 'node:module';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';

const SKIP = 77;
const [webArg, shotArg] = process.argv.slice(2);
// Relative paths are the caller's (the usage line's own form).
const webDir = webArg ? path.resolve(webArg) : '';
const site = path.join(webDir, 'test-site');
const playerSite = path.join(webDir, 'site');
const tools = path.join(webDir, 'tools');
const shotFile = path.resolve(shotArg || 'web-screenshot.png');
const pageDir = path.join(path.dirname(new URL(import.meta.url).pathname), '../../engine/web/page');

function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(SKIP);
}

for (const dir of [site, playerSite]) {
  if (!webArg || !fs.existsSync(path.join(dir, 'index.html')) || !fs.existsSync(path.join(dir, 'grumlet-run.wasm')))
    skip(`no web build in ${dir} (scripts/web --build-only makes it)`);
}
function findChromium() {
  if (process.env.GR_CHROMIUM) return process.env.GR_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  return null;
}
const chromiumPath = findChromium();
if (!chromiumPath) skip('no chromium on PATH (or in GR_CHROMIUM)');
let chromium;
try {
  chromium = createRequire(path.join(tools, 'package.json'))('playwright-core').chromium;
} catch {
  skip(`no playwright-core in ${tools} (scripts/web installs it)`);
}

// ---- checks -----------------------------------------------------------------
let passed = 0, failed = 0;
function check(what, ok, detail = '') {
  if (ok) { passed++; console.log(`ok: ${what}`); }
  else { failed++; console.log(`FAILED: ${what}${detail ? ` (${detail})` : ''}`); }
}

// ---- a static server for a page ----------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
// `down` cuts the line (every connection dropped); `slow` delays the files it names.
async function serve(dir) {
  const state = { down: false, slow: {} };
  const server = http.createServer((req, res) => {
    if (state.down) { req.socket.destroy(); return; }
    const name = new URL(req.url, 'http://localhost').pathname;
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(dir)) { res.writeHead(403); res.end(); return; }
    setTimeout(() => fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      res.end(data);
    }), state.slow[path.basename(file)] || 0);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { state, server, base: `http://127.0.0.1:${server.address().port}/` };
}
const testServer = await serve(site);
const server = testServer.server, base = testServer.base;

// ---- the page's console -----------------------------------------------------
class Console {
  constructor(page) {
    this.lines = [];
    this.errors = [];  // what reached the console as errors
    this.waiters = [];
    page.on('console', (m) => { if (m.type() === 'error') this.errors.push(m.text()); this.add(m.text()); });
    page.on('pageerror', (e) => this.add(`pageerror: ${e.message}`));
  }
  add(text) {
    this.lines.push(text);
    for (const w of [...this.waiters]) if (w.test(text)) { this.waiters.splice(this.waiters.indexOf(w), 1); w.resolve(text); }
  }
  // The first line (already seen or still to come) that `test` accepts.
  next(test, what, ms = 60000) {
    const seen = this.lines.find(test);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { test, resolve };
      this.waiters.push(w);
      setTimeout(() => reject(new Error(`no console line for ${what} in ${ms / 1000} s; last lines:\n` +
        this.lines.slice(-8).join('\n'))), ms);
    });
  }
  dumps() { return this.lines.filter((l) => l.startsWith('{"frame"')).map((l) => JSON.parse(l)); }
}

// A dump of the running game, asked for between frames.
// null while the page is still loading (no scene open yet).
async function dump(page, objects) {
  const text = await page.evaluate((names) => (window.Module && Module.grDump ? Module.grDump(names) : ''), objects);
  return text ? JSON.parse(text) : null;
}

// Polls dumps until `test` accepts one; each poll waits for a frame of the game.
async function until(page, objects, test, what, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const d = await dump(page, objects);
    if (d && test(d)) return d;
    if (Date.now() > end) throw new Error(`${what}: not within ${ms / 1000} s; last dump ${JSON.stringify(d).slice(0, 400)}`);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
}

const object = (d, name) => d.objects.find((o) => o.name === name || o.path === name);

// ---- touches through the browser's own input --------------------------------
async function nextFrame(page) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r()))));
}
async function touchPath(page, cdp, points) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [points[0]] });
  for (const p of points.slice(1)) {
    await nextFrame(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
  }
  await nextFrame(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await nextFrame(page);
}
const tap = (page, cdp, x, y) => touchPath(page, cdp, [{ x, y }]);
const swipeLeft = (page, cdp, x = 270, y = 600) =>
  touchPath(page, cdp, [{ x, y }, { x: x - 50, y }, { x: x - 130, y }]);

// PLAY, tapped where the page shows it (the button's centre, in CSS pixels).
async function tapPlay(page, cdp, start) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  // The button sits at the bottom centre of the 1080 x 1920 reference canvas.
  const rect = object(start, 'StartButton').components.RectTransform;
  const scale = Math.min(box.w / 1080, box.h / 1920);
  await tap(page, cdp, box.x + box.w / 2 + rect.anchored_position[0] * scale, box.y + box.h - rect.anchored_position[1] * scale);
  return scale;
}
const startScreen = (page, what) =>
  until(page, 'StartUI StartButton Player', (d) => d.scene === 'Game' && object(d, 'StartButton')?.active, what);
const nearly = (script) => `store int HighScore 3\nstore int currentlevel 1\n${script}wait 1000000\n`;

// The phone's features, recorded: the wake lock's requests and releases, and
// vibrations (headless Chromium has neither a screen to keep on nor a motor).
const recordDevice = () => {
  window.grTestDevice = { locks: 0, held: 0, buzzes: [] };
  const d = window.grTestDevice;
  Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, get: () => ({
    request: () => {
      d.locks++; d.held++;
      const sentinel = new EventTarget();
      sentinel.release = () => { d.held--; sentinel.dispatchEvent(new Event('release')); return Promise.resolve(); };
      return Promise.resolve(sentinel);
    } }) });
  Navigator.prototype.vibrate = (ms) => { d.buzzes.push(ms); return true; };
};

const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
const gameFiles = ['grumlet-run.js', 'grumlet-run.wasm', 'grumlet-run.data'];
const loadedVersion = (page) => page.evaluate(async () => ({ version: Module.grVersion, digests: await Module.grLoadedDigests }));
const filesOf = (dir) => ({
  version: /<meta name="grumlet-run-version" content="([^"]*)">/.exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1],
  digests: gameFiles.map((f) => sha256(path.join(dir, f))),
});

// ---- the screenshot: decoded to count colours and look at the sky -----------
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const len = buffer.readUInt32BE(pos), type = buffer.toString('latin1', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit non-interlaced PNG');
      channels = { 2: 3, 6: 4 }[body[9]];
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + pred) & 255;
    }
    for (let x = 0; x < width; x++) for (let k = 0; k < 3; k++) out[(y * width + x) * 3 + k] = line[x * channels + k];
    prev = line;
  }
  return { width, height, rgb: out };
}

// The mean colour of the picture's top 20 rows.
function topColour(shot) {
  const top = shot.rgb.subarray(0, shot.width * 3 * 20);
  let r = 0, g = 0, b = 0;
  for (let i = 0; i < top.length; i += 3) { r += top[i]; g += top[i + 1]; b += top[i + 2]; }
  const n = top.length / 3;
  return [r / n, g / n, b / n];
}

// ---- the run ----------------------------------------------------------------
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];
const browser = await chromium.launch({ executablePath: chromiumPath, args });
let code = 1;
try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  await context.addInitScript(recordDevice);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const log = new Console(page);

  // A play script through the address: stored values before the first scene (a
  // returning player, whom the tutorial does not stop), then a dump of the
  // loading screen.
  const script = 'store int HighScore 3\nstore int currentlevel 1\nwait 2\ndump Loading* Canvas\nwait 1000000\n';
  await page.goto(`${base}?seed=7&script=${encodeURIComponent(script)}`);
  const first = await log.next((l) => l.startsWith('grumlet-run: first frame'), 'the first frame');
  console.log(first);
  const loading = JSON.parse(await log.next((l) => l.startsWith('{"frame"'), "the script's dump"));
  check('the page opens on the loading screen', loading.scene === 'Loading', `scene ${loading.scene}`);

  const start = await until(page, 'StartUI StartButton Player', (d) => d.scene === 'Game' && object(d, 'StartButton')?.active,
    'the start screen');
  check('the loading screen hands over to the start screen', true);
  check('the store holds what the script stored', start.settings.HighScore === 3, JSON.stringify(start.settings));

  const device = () => page.evaluate(() => window.grTestDevice);
  check('the screen may dim on the start screen', (await device()).held === 0, JSON.stringify(await device()));
  const scale = await tapPlay(page, cdp, start);
  const running = await until(page, 'Player StartUI', (d) => !object(d, 'StartUI')?.active, 'the run to start after the tap', 20000);
  check('a tap on PLAY starts the run', true);
  await page.waitForFunction(() => window.grTestDevice.held === 1, null, { timeout: 10000 }).catch(() => {});
  check('the screen is kept on while the run goes', (await device()).held === 1, JSON.stringify(await device()));
  // The tap let the page's sound start: the mix is queued ahead of the card.
  await page.waitForFunction(() => Module.grAudio && Module.grAudio.ctx.state === 'running' &&
    Module.grAudio.end > Module.grAudio.ctx.currentTime, null, { timeout: 20000 });
  check('the sound plays through Web Audio after the first tap', true);

  const x0 = object(running, 'Player').position[0];
  await swipeLeft(page, cdp);
  const stepped = await until(page, 'Player', (d) => object(d, 'Player').position[0] < x0 - 0.5, 'a lane step left', 20000);
  check('a swipe left steps a lane left', true, `x ${x0} -> ${object(stepped, 'Player').position[0]}`);

  const shot = decodePng(await page.screenshot({ path: shotFile }));
  const colours = new Set();
  for (let i = 0; i < shot.rgb.length; i += 3 * 7) colours.add((shot.rgb[i] >> 3) << 10 | (shot.rgb[i + 1] >> 3) << 5 | shot.rgb[i + 2] >> 3);
  const [r, g, b] = topColour(shot);
  check('the screenshot shows the game (many colours)', colours.size > 200, `${colours.size} colours`);
  check('the sky is at the top (blue above all)', b > r + 20 && b > 120, `top rgb ${r.toFixed(0)},${g.toFixed(0)},${b.toFixed(0)}`);

  // A hidden page (a phone switching apps) stands still, and goes on when shown.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const hidden = await dump(page, 'Player');
  for (let i = 0; i < 30; i++) await nextFrame(page);
  const still = await dump(page, 'Player');
  check('a hidden page stands still', still.frame === hidden.frame && still.time === hidden.time,
    `frame ${hidden.frame} -> ${still.frame}`);
  await setHidden(false);
  await until(page, 'Player', (d) => d.frame > still.frame + 5, 'the game to go on when shown', 20000);
  check('a page shown again goes on', true);

  // Left alone, the run meets a wall.
  const dead = await until(page, 'Player DeathUI', (d) => d.statics['PlayerController.isDeath'] === true, 'a death', 90000);
  check('running into a wall kills Grumlet', true);
  await nextFrame(page);
  const afterDeath = await device();
  check('a death buzzes once and lets the screen dim', afterDeath.buzzes.length === 1 && afterDeath.buzzes[0] > 0 &&
    afterDeath.buzzes[0] <= 300 && afterDeath.held === 0, JSON.stringify(afterDeath));
  const stored = dead.settings;

  // ---- a second visit finds the progress --------------------------------------
  await page.goto(`${base}?seed=8`);
  const again = await until(page, 'StartButton', (d) => d.scene === 'Game' && object(d, 'StartButton')?.active, 'the start screen again');
  check('a reloaded page finds the stored progress', JSON.stringify(again.settings) === JSON.stringify(stored),
    `${JSON.stringify(again.settings)} vs ${JSON.stringify(stored)}`);
  const kept = await page.evaluate(() => window.localStorage.getItem('grumlet-run/settings.json'));
  check("the store is in the browser's storage", kept && JSON.parse(kept).HighScore === stored.HighScore, kept);

  // ---- an advert: the local ad network's overlay in front of the game ---------
  await page.goto(`${base}?ads=always&online=1`);
  const offer = await until(page, 'FreeGold', (d) => d.scene === 'Game' && object(d, 'FreeGold')?.active &&
    object(d, 'FreeGold').components.Button?.interactable, 'the free-gold offer');
  const gold = object(offer, 'FreeGold').components.RectTransform;  // anchored to the top left
  await tap(page, cdp, gold.anchored_position[0] * scale, -gold.anchored_position[1] * scale);
  await log.next((l) => l.includes('RewardBasedVideoStarted'), 'the rewarded advert to start', 30000);
  await nextFrame(page);
  const [ar, ag, ab] = topColour(decodePng(await page.screenshot()));
  check('a tap on the free-gold offer puts the advert in front (its dark bar over the sky)', ab < 100,
    `top rgb ${ar.toFixed(0)},${ag.toFixed(0)},${ab.toFixed(0)}`);
  check('advert events reach the console as plain lines, not errors',
    log.lines.some((l) => l.includes('event received')) && !log.errors.some((l) => l.includes('event received')),
    log.errors.slice(0, 3).join(' | '));

  // ---- a phone: the canvas fills its portrait screen in device pixels ----------
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const phonePage = await phone.newPage();
  await phonePage.goto(base);
  await until(phonePage, 'StartButton', (d) => d.scene === 'Game' && object(d, 'StartButton')?.active, 'the start screen on a phone');
  const size = await phonePage.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, scrollH: document.documentElement.scrollHeight };
  });
  check("on a phone the canvas fills the screen in device pixels", size.w === 780 && size.h === 1688 && size.scrollH <= 844,
    JSON.stringify(size));
  await phone.close();

  // ---- phone shapes -------------------------------------------------------------
  // At a ratio of 2.625 the canvas's drawing buffer is the browser's own size of
  // it in device pixels, so nothing is rescaled. (The ratio is the screen's own:
  // an emulated one leaves the browser's device-pixel sizes in CSS pixels.)
  const oddBrowser = await chromium.launch({ executablePath: chromiumPath,
    args: [...args, '--force-device-scale-factor=2.625', '--window-size=412,915'] });
  try {
    const oddPage = await (await oddBrowser.newContext({ viewport: null })).newPage();
    await oddPage.goto(base);
    await startScreen(oddPage, 'the start screen at a ratio of 2.625');
    const exact = await oddPage.evaluate(() => new Promise((resolve) => {
      const c = document.getElementById('canvas');
      new ResizeObserver((e) => {
        const box = e[0].devicePixelContentBoxSize[0];
        resolve({ ratio: devicePixelRatio, w: c.width, h: c.height, deviceW: box.inlineSize, deviceH: box.blockSize,
          cssTimesRatio: [c.getBoundingClientRect().width * devicePixelRatio, c.getBoundingClientRect().height * devicePixelRatio] });
      }).observe(c, { box: 'device-pixel-content-box' });
    }));
    check('at a ratio of 2.625 the canvas is its device-pixel size', exact.ratio === 2.625 && exact.w === exact.deviceW &&
      exact.h === exact.deviceH, JSON.stringify(exact));
  } finally {
    await oddBrowser.close();
  }

  // A tablet held sideways: the game is a column in the middle, and a swipe in
  // the margin beside it steps a lane.
  const tablet = await browser.newContext({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  const tabletPage = await tablet.newPage();
  const tabletCdp = await tablet.newCDPSession(tabletPage);
  await tabletPage.goto(`${base}?seed=7&script=${encodeURIComponent(nearly(''))}`);
  const tabletStart = await startScreen(tabletPage, 'the start screen on a tablet');
  await tapPlay(tabletPage, tabletCdp, tabletStart);
  const tabletRun = await until(tabletPage, 'Player StartUI', (d) => !object(d, 'StartUI')?.active, 'the run on a tablet', 20000);
  const tx0 = object(tabletRun, 'Player').position[0];
  await swipeLeft(tabletPage, tabletCdp, 300, 400);  // the column spans x 415 to 865
  const tabletStep = await until(tabletPage, 'Player', (d) => object(d, 'Player').position[0] < tx0 - 0.5, 'a lane step from the margin', 20000);
  check("a swipe in a tablet's side margin steps a lane", true, `x ${tx0} -> ${object(tabletStep, 'Player').position[0]}`);
  await tablet.close();

  // A phone held sideways is asked to turn, and the game waits meanwhile.
  const sideways = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const sidePage = await sideways.newPage();
  await sidePage.goto(base);
  await sidePage.waitForFunction(() => window.Module && Module.grDump && Module.grDump('StartButton'), null, { timeout: 60000 }).catch(() => {});
  const turn = await sidePage.evaluate(() => {
    const t = document.getElementById('turn');
    return { shown: getComputedStyle(t).display !== 'none', text: t.textContent, frames: Module.grFrames || 0 };
  });
  await sidePage.waitForTimeout(500);
  const heldFrames = await sidePage.evaluate(() => Module.grFrames || 0);
  check('a phone held sideways is asked to turn, and the game waits', turn.shown && /turn/i.test(turn.text) &&
    heldFrames === turn.frames, `${JSON.stringify(turn)}, frames then ${heldFrames}`);
  await sidePage.setViewportSize({ width: 390, height: 844 });
  await startScreen(sidePage, 'the game once the phone is upright');
  check('turned upright, the game goes on', await sidePage.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none'));
  await sideways.close();

  // ---- two tabs: one plays, the other waits and says why ------------------------
  const tabs = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const tabA = await tabs.newPage();
  await tabA.goto(base);
  await startScreen(tabA, 'the first tab');
  const tabB = await tabs.newPage();
  await tabB.goto(base);
  await tabB.waitForTimeout(1500);
  const waiting = await tabB.evaluate(() => ({ notice: document.getElementById('notice').textContent,
    shown: getComputedStyle(document.getElementById('notice')).display !== 'none', started: !!(window.Module && Module.grFrames) }));
  check('a second tab waits and says another tab plays', waiting.shown && /another tab/.test(waiting.notice) && !waiting.started,
    JSON.stringify(waiting));
  await tabA.close();
  await startScreen(tabB, 'the second tab, once the first is closed');
  check('the second tab plays once the first is closed', true);
  await tabs.close();

  // ---- storage that keeps nothing ---------------------------------------------
  const full = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  await full.addInitScript(() => {
    Storage.prototype.setItem = function () { throw new DOMException('the quota has been exceeded', 'QuotaExceededError'); };
  });
  const fullPage = await full.newPage();
  const fullLog = new Console(fullPage);
  await fullPage.goto(`${base}?seed=7&script=${encodeURIComponent('store int HighGoldScore 50\nwait 5\nstore int HighGoldScore 60\nwait 1000000\n')}`);
  await startScreen(fullPage, 'the start screen with full storage');
  await fullPage.waitForTimeout(300);
  const told = await fullPage.evaluate(() => ({ text: document.getElementById('notice').textContent,
    shown: getComputedStyle(document.getElementById('notice')).display !== 'none' }));
  const warnings = fullLog.lines.filter((l) => l.startsWith("grumlet-run: cannot keep the settings"));
  check('full storage: the player is told once that progress cannot be saved', told.shown && /cannot be saved/.test(told.text) &&
    warnings.length === 1, `${JSON.stringify(told)}; ${warnings.length} warnings`);
  await full.close();

  // ---- the page players are served -------------------------------------------
  check('the page players are served has no test parameters', !fs.existsSync(path.join(playerSite, 'test-parameters.js')) &&
    !fs.readFileSync(path.join(playerSite, 'index.html'), 'utf8').includes('<script src="test-parameters'));
  // An installed page in a profile of its own (an incognito one cannot install).
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'grumlet-site-'));
  fs.cpSync(playerSite, copy, { recursive: true });
  const player = await serve(copy);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'grumlet-profile-'));
  const app = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, args,
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  try {
    const appPage = app.pages()[0] || await app.newPage();
    const appCdp = await app.newCDPSession(appPage);
    const appLog = new Console(appPage);
    // A link with a play script stores nothing and starts no scene of its own.
    player.state.slow['grumlet-run.wasm'] = 2500;
    await appPage.goto(`${player.base}?scene=Game&seed=3&script=${encodeURIComponent('store int HighGoldScore 777\nwait 1000000\n')}`);
    await appPage.waitForTimeout(1200);
    const whileWasm = await appPage.evaluate(() => document.getElementById('status').textContent);
    const share = Number(/(\d+)%/.exec(whileWasm)?.[1]);
    check('the loading share counts every file (below 100 % while the WebAssembly comes)', share > 0 && share < 100, whileWasm);
    player.state.slow = {};
    const firstVisit = await appLog.next((l) => l.startsWith('grumlet-run: first frame'), 'the first frame (first visit)');
    const served = await until(appPage, 'StartButton', (d) => d.scene === 'Game' && object(d, 'StartButton')?.active, 'the served page');
    check('the page players are served ignores test parameters in its address', served.settings.HighGoldScore !== 777 &&
      !appLog.lines.some((l) => l.startsWith('{"frame"')), JSON.stringify(served.settings));
    const v1 = filesOf(copy);
    check('the page reports its version and loaded its files', JSON.stringify(await loadedVersion(appPage)) === JSON.stringify(v1),
      JSON.stringify(await loadedVersion(appPage)));
    await appPage.evaluate(() => navigator.serviceWorker.ready);
    const errors = (await appCdp.send('Page.getInstallabilityErrors')).installabilityErrors;
    check('Chromium finds no installability errors', errors.length === 0, JSON.stringify(errors));

    // ---- offline: the line cut, the page plays from its copy ---------------------
    await appCdp.send('Network.enable');
    await appCdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    player.state.down = true;
    await appPage.reload();
    const laterVisit = await appLog.next((l) => l.startsWith('grumlet-run: first frame') && l !== firstVisit,
      'the first frame (offline visit)');
    const offStart = await startScreen(appPage, 'the start screen offline');
    await tapPlay(appPage, appCdp, offStart);
    const offRun = await until(appPage, 'Player StartUI', (d) => !object(d, 'StartUI')?.active, 'the run offline', 20000);
    // A new player meets the tutorial's first stop: the hint shows the swipe, not the keys.
    const inLeft = (d, name) => d.objects.find((o) => o.name === name && o.path.includes('/Left/'));
    const hint = await until(appPage, 'Word Keys', (d) => inLeft(d, 'Word')?.active, 'the first tutorial hint', 40000);
    check('on a touch phone the tutorial hint shows the swipe, not the keys', inLeft(hint, 'Keys') && !inLeft(hint, 'Keys').active,
      JSON.stringify(inLeft(hint, 'Keys')));
    const ox0 = object(offRun, 'Player').position[0];
    await swipeLeft(appPage, appCdp, 195, 600);
    await until(appPage, 'Player', (d) => object(d, 'Player').position[0] < ox0 - 0.5, 'a lane step offline', 20000);
    check('offline, a second visit starts the game and plays a lane step', true);
    console.log(`first frame: ${firstVisit.replace('grumlet-run: first frame ', '')} (first visit, its WebAssembly held back 2.5 s), ` +
      `${laterVisit.replace('grumlet-run: first frame ', '')} (later visit, from the offline copy)`);

    // ---- a new build: the next visit after it is in runs it whole ----------------
    await appCdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    player.state.down = false;
    const wasm = path.join(copy, 'grumlet-run.wasm');
    // A custom section ("build", two bytes) at the end: the same program, other bytes.
    fs.appendFileSync(wasm, Buffer.from([0, 8, 5, ...Buffer.from('build'), 0, 2]));
    fs.appendFileSync(path.join(copy, 'grumlet-run.js'), '\n// build 2\n');
    fs.appendFileSync(path.join(copy, 'grumlet-run.data'), Buffer.from('build 2'));
    const { stamp } = await import(path.join(pageDir, 'make_site.mjs'));
    stamp(copy);
    const v2 = filesOf(copy);
    await appPage.reload();
    await startScreen(appPage, 'the page while the new build comes');
    check('the visit that finds a new build still runs the old one whole',
      JSON.stringify(await loadedVersion(appPage)) === JSON.stringify(v1), JSON.stringify(await loadedVersion(appPage)));
    await appPage.waitForFunction((v) => caches.has(`grumlet-run-${v}`).then((has) => has &&
      navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated'), v2.version, { timeout: 60000 });
    await appPage.reload();
    await startScreen(appPage, 'the page of the new build');
    check('the next visit runs the new build whole', JSON.stringify(await loadedVersion(appPage)) === JSON.stringify(v2),
      `${JSON.stringify(await loadedVersion(appPage))} vs ${JSON.stringify(v2)}`);
  } finally {
    await app.close();
    player.server.close();
    fs.rmSync(copy, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
  }
  code = failed === 0 ? 0 : 1;
} catch (e) {
  failed++;
  console.log(`FAILED: ${e.message}`);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
