// The installed app's offline copy: every file of one build under a cache named for that build.
// A new build installs beside the old one while the game plays on, and takes over when no page
// of the old one is left, at the next start of the app; the old cache is then removed whole.
// scripts/pack-web.py writes the version and the file list in.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;  // each file of the build, and the SHA-256 of its bytes
const CACHE = "starwake-" + VERSION;

const hex = (buffer) =>
  [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, "0")).join("");

// Fetched past the HTTP cache, and each file checked against its digest: a server caught halfway
// through a deploy may still send a file of the build before, and a cache holding it would start
// a broken game until the next version. Such an install fails whole, and the running build stays.
async function fetchBuild(cache) {
  const responses = await Promise.all(Object.entries(FILES).map(async ([file, digest]) => {
    const response = await fetch(new Request(file, { cache: "reload" }));
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    const bytes = await response.clone().arrayBuffer();
    if (hex(await crypto.subtle.digest("SHA-256", bytes)) !== digest)
      throw new Error(`${file} is not of build ${VERSION}`);
    return [file, response];
  }));
  await Promise.all(responses.map(([file, response]) => cache.put(file, response)));
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    try {
      await fetchBuild(await caches.open(CACHE));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
  })());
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
