// The installed app's offline copy: every file of one build under a cache named for that build.
// A new build installs beside the old one while the game plays on, and takes over when no page
// of the old one is left, at the next start of the app; the old cache is then removed whole.
// scripts/pack-web.py writes the version and the file list in.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "starwake-" + VERSION;

self.addEventListener("install", (event) => {
  // Fetched past the HTTP cache, so a cache never mixes two builds.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("starwake-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    // The page under any address of the app's scope.
    if (request.mode === "navigate") {
      const page = await cache.match("./");
      if (page) return page;
    }
    return fetch(request);
  })());
});
