// Keeps the game playable offline: the first visit stores the whole build in a cache named
// after it, and every later visit is served from there, network or not. A new build comes as
// a new worker with a new cache; it takes over once no page runs the old build, and only then
// is the old cache dropped, so a page never mixes the files of two builds.
'use strict';
const BUILD = '@BUILD_HASH@';
const CACHE = 'tripleheap-' + BUILD;
// The build's files and the SHA-256 of each as it was built.
const FILES = @BUILD_FILES@;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// A file as this build made it: one that another build wrote meanwhile (or that an HTTP cache
// kept from before) is refused, and the install fails rather than store a mix.
async function fetchChecked(name, mode) {
  const response = await fetch(name, { cache: mode });
  if (!response.ok) throw new Error(name + ': ' + response.status);
  const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (digest !== FILES[name]) throw new Error(name + ' is not the one this build made');
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const name of Object.keys(FILES)) {
      let response;
      try {
        response = await fetchChecked(name, 'no-cache');
      } catch (e) {
        response = await fetchChecked(name, 'reload');
      }
      await cache.put(name, response);
    }
  })().catch(async (e) => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('tripleheap-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '') name = 'index.html';
  // Anything else (the test server's hold and release among them) goes to the network.
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(name);
    return hit || fetch(request);
  })());
});
