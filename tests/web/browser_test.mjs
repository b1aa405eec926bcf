// The web page in a real browser: serves build/web/site on localhost, opens it
// in headless Chromium (WebGL 2 on its software renderer), plays the first level
// with touch events and reads the game's dumps from the console; then reloads
// the page and finds the stored progress.
//
//   node tests/web/browser_test.mjs SITE_DIR TOOLS_DIR [SCREENSHOT.png]
//
// Exits 77 (skipped) with the reason when the page, Chromium or playwright-core
// is missing: scripts/web builds the page and installs playwright-core.

import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';

const SKIP = 77;
const [site, tools, shotFile = path.join(process.cwd(), 'web-screenshot.png')] = process.argv.slice(2);

function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(SKIP);
}

if (!site || !fs.existsSync(path.join(site, 'index.html')) || !fs.existsSync(path.join(site, 'grumlet-run.wasm')))
  skip(`no web build in ${site} (scripts/web --build-only makes it)`);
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

// ---- a static server for the page -------------------------------------------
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
const base = `http://127.0.0.1:${server.address().port}/`;

// ---- the page's console -----------------------------------------------------
class Console {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    page.on('console', (m) => this.add(m.text()));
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
const swipeLeft = (page, cdp) => touchPath(page, cdp, [{ x: 270, y: 600 }, { x: 220, y: 600 }, { x: 140, y: 600 }]);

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

  // PLAY, tapped where the page shows it (the button's centre, in CSS pixels).
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  // The button sits at the bottom centre of the 1080 x 1920 reference canvas.
  const rect = object(start, 'StartButton').components.RectTransform;
  const scale = Math.min(box.w / 1080, box.h / 1920);
  const bx = box.x + box.w / 2 + rect.anchored_position[0] * scale;
  const by = box.y + box.h - rect.anchored_position[1] * scale;
  await tap(page, cdp, bx, by);
  const running = await until(page, 'Player StartUI', (d) => !object(d, 'StartUI')?.active, 'the run to start after the tap', 20000);
  check('a tap on PLAY starts the run', true);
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
