// The page's offline copy. Each build is one version, kept in a cache named
// after it (make_site.mjs stamps the two lines below). A new version takes over
// only once every one of its files is in; until then the old one serves the
// page whole. The page asks for the game's files with its own version
// (`?v=`), so a page always gets the files of the version it came with, never
// the new WebAssembly with the old data file.
const VERSION = 'unstamped';
const FILES = [];  // { name, sha256 } of each
const PREFIX = 'grumlet-run-';
// The version before this one stays until the next, for a page that was still
// loading when this one took over.
const KEEP = 2;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(PREFIX + VERSION);
    // All or nothing: a file that fails to come, or comes with another
    // version's content (the host changed half-way), leaves the install failed
    // and the old version in place; the next visit tries again.
    try {
      await Promise.all(FILES.map(async ({ name, sha256 }) => {
        // With its version in the address, the browser's own cache may give the
        // file the page has just loaded; the page's address has none, so it is asked for afresh.
        const response = await (name === './' ? fetch('./', { cache: 'no-cache' }) : fetch(`${name}?v=${VERSION}`));
        if (!response.ok) throw new Error(`${name}: ${response.status}`);
        const data = await response.clone().arrayBuffer();
        const digest = [...new Uint8Array(await crypto.subtle.digest('SHA-256', data))]
          .map((b) => b.toString(16).padStart(2, '0')).join('');
        if (digest !== sha256) throw new Error(`${name}: not the content of version ${VERSION}`);
        await cache.put(name, response);
      }));
    } catch (e) {
      await caches.delete(PREFIX + VERSION);
      throw e;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const ours = (await caches.keys()).filter((k) => k.startsWith(PREFIX) && k !== PREFIX + VERSION);
    // Names come in the order the caches were made: the newest are last.
    for (const old of ours.slice(0, Math.max(0, ours.length - (KEEP - 1)))) await caches.delete(old);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const version = url.searchParams.get('v') || VERSION;
    if (await caches.has(PREFIX + version)) {
      const cache = await caches.open(PREFIX + version);
      // The page itself, whatever its address says after the "?".
      const hit = await cache.match(request.mode === 'navigate' ? './' : request, { ignoreSearch: true });
      if (hit) return hit;
    }
    return fetch(request);
  })());
});
