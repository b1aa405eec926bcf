// The page around the game (index.html sets up window.Module first): one tab
// plays at a time; the game's three files load with every byte counted; the
// offline copy (service-worker.js) is kept; and the game gets the phone's
// features: the screen kept on during a run, a vibration, the canvas's exact
// size in device pixels, the word when progress cannot be saved.
(function () {
  'use strict';
  var Module = window.Module;
  var status = document.getElementById('status');
  var notice = document.getElementById('notice');
  var meta = function (name) {
    var m = document.querySelector('meta[name="' + name + '"]');
    return m ? m.content : '';
  };
  // The build's version (make_site.mjs stamps it); every file is asked for with it.
  var version = meta('grumlet-run-version');
  var files = ['grumlet-run.js', 'grumlet-run.wasm', 'grumlet-run.data'];
  var sizes = meta('grumlet-run-sizes').split(' ').map(Number);
  var versioned = function (name) { return version ? name + '?v=' + version : name; };
  Module.grVersion = version;
  console.log('grumlet-run: version ' + (version || 'unstamped'));

  function tell(text) {
    notice.textContent = text;
    notice.style.display = text ? 'block' : 'none';
  }

  // ---- what the game asks of the page (engine/web) ----------------------------
  // The settings could not be kept (storage full, or blocked): said once.
  var storageTold = false;
  Module.grStorageFailed = function (why) {
    if (storageTold) return;
    storageTold = true;
    console.warn('grumlet-run: ' + why);
    tell('Progress cannot be saved: this browser keeps no storage for the game (full or blocked). ' +
      'It lasts until the page is closed.');
    setTimeout(function () { tell(''); }, 10000);
  };

  // The screen stays on while a run goes (the browser lets go of the lock when
  // the page is hidden; it is taken again when the page shows).
  var awake = false, lock = null, asking = false;
  function takeWakeLock() {
    if (!awake || lock || asking || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    asking = true;
    navigator.wakeLock.request('screen').then(function (l) {
      asking = false;
      lock = l;
      l.addEventListener('release', function () { if (lock === l) lock = null; });
      if (!awake) { lock = null; l.release(); }
    }, function () { asking = false; });
  }
  Module.grKeepScreenOn = function (on) {
    awake = !!on;
    if (awake) takeWakeLock();
    else if (lock) { var l = lock; lock = null; l.release(); }
  };
  document.addEventListener('visibilitychange', takeWakeLock);
  Module.grVibrate = function (ms) {
    if (navigator.vibrate) navigator.vibrate(ms);
  };

  // A phone held sideways: the game waits behind the word to turn it (index.html's #turn).
  var sideways = window.matchMedia('(orientation: landscape) and (max-height: 500px) and (pointer: coarse)');
  Module.grHeld = function () { return sideways.matches; };
  // Touch is the phone's input: the game shows swipes, not keys.
  Module.grTouchScreen = window.matchMedia('(pointer: coarse)').matches;

  // The canvas's size in device pixels as the browser lays it out (at a ratio
  // such as 2.625, rounding CSS size times ratio can be a pixel off).
  if (window.ResizeObserver) {
    try {
      new ResizeObserver(function (entries) {
        var box = entries[entries.length - 1].devicePixelContentBoxSize;
        if (box && box[0]) Module.grCanvasPixels = [box[0].inlineSize, box[0].blockSize];
      }).observe(Module.canvas, { box: 'device-pixel-content-box' });
    } catch (e) {}
  }

  // ---- loading: every file's bytes counted ------------------------------------
  var got = [0, 0, 0];
  function showProgress() {
    var total = 0, have = 0;
    for (var i = 0; i < files.length; i++) {
      total += sizes[i] > 0 ? sizes[i] : 0;
      have += got[i];
    }
    if (total > 0 && status.style.display !== 'none' && !status.classList.contains('error'))
      status.textContent = 'Loading… ' + Math.min(100, Math.floor(100 * have / total)) + '%';
  }
  function load(i) {
    return fetch(versioned(files[i])).then(function (response) {
      if (!response.ok) throw new Error(files[i] + ': ' + response.status + ' ' + response.statusText);
      if (!(sizes[i] > 0)) sizes[i] = +response.headers.get('Content-Length') || 0;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { got[i] = b.byteLength; showProgress(); return b; });
      }
      var reader = response.body.getReader(), parts = [];
      return (function next() {
        return reader.read().then(function (chunk) {
          if (chunk.done) {
            var all = new Uint8Array(got[i]), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(chunk.value);
          got[i] += chunk.value.length;
          showProgress();
          return next();
        });
      })();
    });
  }
  var hex = function (buffer) {
    return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
  };

  function start() {
    showProgress();
    Promise.all(files.map(function (f, i) { return load(i); })).then(function (loaded) {
      // What was loaded, for tests to hold against the files of the version.
      if (window.crypto && crypto.subtle) {
        Module.grLoadedDigests = Promise.all(loaded.map(function (b) { return crypto.subtle.digest('SHA-256', b); }))
          .then(function (d) { return d.map(hex); });
      }
      Module.wasmBinary = loaded[1];
      Module.getPreloadedPackage = function () { return loaded[2]; };
      Module.locateFile = function (name) { return versioned(name); };
      var script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([loaded[0]], { type: 'text/javascript' }));
      document.body.appendChild(script);
      keepOffline();
    }, function (e) {
      Module.onAbort('cannot load the game (' + e.message + ')');
    });
  }

  // After the first visit the page plays offline; a new build is taken in whole
  // in the background and runs from the next visit.
  function keepOffline() {
    if (!version || !('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service-worker.js').catch(function (e) {
      console.warn('grumlet-run: the page is not kept for offline play: ' + e.message);
    });
  }

  // ---- one tab at a time ----------------------------------------------------
  // Two tabs saving the same store would each overwrite what the other added
  // (gold taken in one is lost by the other's next save): the second waits.
  var forever = function () { return new Promise(function () {}); };
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('grumlet-run/play', { ifAvailable: true }, function (held) {
      if (held) { start(); return forever(); }
      tell('Grumlet Run is already open in another tab or window. It starts here when that one is closed.');
      status.textContent = 'Waiting for the other tab…';
      return navigator.locks.request('grumlet-run/play', function () {
        tell('');
        start();
        return forever();
      });
    });
  } else {
    start();
  }
})();
