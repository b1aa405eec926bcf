// Puts the page together: the game's three files from the web build, the page's
// own files from this folder, and the service worker, all stamped with the
// version: a digest of every file's content, so a changed file of any kind is a
// new version, and the offline copy of the page is replaced as one.
//
//   node make_site.mjs GAME_DIR OUT_DIR [--test-parameters]
//   node make_site.mjs --stamp SITE_DIR     (stamps a site whose files changed)
//
// --test-parameters makes the page for tests: it takes a run's set-up from its
// address (test-parameters.js). The page players are served never does.

import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const pageDir = path.dirname(fileURLToPath(import.meta.url));
const gameFiles = ['grumlet-run.js', 'grumlet-run.wasm', 'grumlet-run.data'];
const pageFiles = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'page.js'];
const testFile = 'test-parameters.js';
const worker = 'service-worker.js';
// Where the page names its version (the build stamps it); the test page's
// own script goes in place of the marker.
const versionPattern = /(<meta name="grumlet-run-version" content=")[^"]*(">)/;
const sizesPattern = /(<meta name="grumlet-run-sizes" content=")[^"]*(">)/;
// The page's own scripts, asked for with its version ("page.js?v=").
const versionQuery = /\?v=[0-9a-f]*"/g;
const testMarker = '<!-- test parameters -->';

// The files the offline copy keeps, as the page asks for them.
function siteFiles(dir) {
  const files = [...gameFiles, ...pageFiles];
  if (fs.existsSync(path.join(dir, testFile))) files.push(testFile);
  return files;
}

function unstamped(html) {
  return html.replace(versionPattern, '$1$2').replace(sizesPattern, '$1$2').replace(versionQuery, '?v="');
}

const sha256 = (data) => crypto.createHash('sha256').update(data).digest('hex');

export function stamp(dir) {
  const files = siteFiles(dir);
  const digest = crypto.createHash('sha256');
  for (const name of files) {
    let data = fs.readFileSync(path.join(dir, name));
    // The page's own version is not part of what it digests.
    if (name === 'index.html')
      data = Buffer.from(unstamped(data.toString('utf8')));
    digest.update(`${name} ${data.length}\n`).update(data);
  }
  const version = digest.digest('hex').slice(0, 16);
  const index = path.join(dir, 'index.html');
  const html = fs.readFileSync(index, 'utf8');
  if (!versionPattern.test(html) || !sizesPattern.test(html))
    throw new Error(`${index}: no grumlet-run-version or grumlet-run-sizes meta line to stamp`);
  // The loader counts every file's bytes against these (the game's files, in order).
  const sizes = gameFiles.map((f) => fs.statSync(path.join(dir, f)).size).join(' ');
  fs.writeFileSync(index, unstamped(html).replace(versionPattern, `$1${version}$2`)
    .replace(sizesPattern, `$1${sizes}$2`).replace(versionQuery, `?v=${version}"`));
  // The worker takes in only files whose content is this version's.
  const entries = files.map((name) => ({ name, sha256: sha256(fs.readFileSync(path.join(dir, name))) }));
  entries.unshift({ name: './', sha256: entries.find((e) => e.name === 'index.html').sha256 });
  const template = fs.readFileSync(path.join(pageDir, worker), 'utf8');
  const body = template
    .replace(/^const VERSION = .*$/m, `const VERSION = ${JSON.stringify(version)};`)
    .replace(/^const FILES = .*$/m, `const FILES = ${JSON.stringify(entries)};`);
  fs.writeFileSync(path.join(dir, worker), body);
  return version;
}

function make(gameDir, outDir, testParameters) {
  fs.mkdirSync(outDir, { recursive: true });
  for (const f of gameFiles) fs.copyFileSync(path.join(gameDir, f), path.join(outDir, f));
  for (const f of pageFiles) fs.copyFileSync(path.join(pageDir, f), path.join(outDir, f));
  const index = path.join(outDir, 'index.html');
  let html = fs.readFileSync(index, 'utf8');
  if (!html.includes(testMarker)) throw new Error(`${index}: no "${testMarker}" marker`);
  if (testParameters) {
    fs.copyFileSync(path.join(pageDir, testFile), path.join(outDir, testFile));
    html = html.replace(testMarker, `<script src="${testFile}?v="></script>`);
  } else {
    fs.rmSync(path.join(outDir, testFile), { force: true });
  }
  fs.writeFileSync(index, html);
  return stamp(outDir);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  try {
    if (args[0] === '--stamp' && args.length === 2) {
      console.log(stamp(args[1]));
    } else if (args.length >= 2 && args.length <= 3 && (args.length === 2 || args[2] === '--test-parameters')) {
      console.log(make(args[0], args[1], args.length === 3));
    } else {
      console.error('usage: make_site.mjs GAME_DIR OUT_DIR [--test-parameters] | --stamp SITE_DIR');
      process.exit(2);
    }
  } catch (e) {
    console.error(`make_site: ${e.message}`);
    process.exit(1);
  }
}
