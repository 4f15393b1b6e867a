// The service worker of the browser game: it keeps every file of one build in a cache
// named after that build, serves the game from it (so it starts and plays offline), and
// lets a new build replace the old cache only when no page of the old one is open.
'use strict';
const BUILD = '@BUILD@';
const FILES = [/*@FILES@*/];
const INDEX_SHA256 = '@INDEX@';
const CACHE = 'corvanta-' + BUILD;

async function sha256(buffer) {
  const digest = await crypto.subtle.digest('SHA-256', buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // A file named by its content may come from the browser's HTTP cache (the page has just
    // fetched most of them: a first visit then costs them once); every other file comes
    // straight from the server.
    const responses = await Promise.all(FILES.map(async (file) => {
      const named = /\.[0-9a-f]{12}\.[a-z0-9]+$/.test(file);
      const response = await fetch(new Request(file, {cache: named ? 'default' : 'reload'}));
      if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
      return [file, response];
    }));
    // The page must be this build's: a server already on a newer build fails the
    // install, which is tried again with that build's worker.
    const index = responses.find(([file]) => file === './')[1];
    if ((await sha256(await index.clone().arrayBuffer())) !== INDEX_SHA256) {
      throw new Error('the page on the server belongs to another build');
    }
    await Promise.all(responses.map(([file, response]) => cache.put(file, response)));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('corvanta-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The score service's answers are live: never cached, never served from the cache.
  if (url.pathname === '/scores' || url.pathname.startsWith('/scores/')) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // A navigation to the game's own address gets the game's page; any other page of the
    // site (privacy, about) is itself, from this build's files or else the network.
    const key = request.mode === 'navigate' && isGameAddress(url) ? './' : request;
    const hit = await cache.match(key, {ignoreSearch: true});
    return hit || fetch(request);
  })());
});

// The worker's scope itself, or its index.html, with any query (?lang=ja).
function isGameAddress(url) {
  const scope = new URL(self.registration.scope);
  return url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html';
}
