// Plays the web build in headless Chromium posing as a phone, as an installed app is used.
//   node tests/web/play.mjs <url> <output folder, holding node_modules/puppeteer-core and the
//                            server's log, server.log> [<the folder served>]
// Fails (exit 1) when the page breaks, the menu never shows, a tap or a drag does nothing,
// pausing on a hidden tab does not hold the game, progress is lost across a reload or a failed
// write, the app is not installable or does not start offline, storage is not asked to be kept
// after a win, an export does not bring the progress into a fresh profile (or a damaged file is
// taken), the back gesture does not pause, the screen is not kept awake in flight (or is in the
// menu), the HUD runs into a notch, or a new build is not taken whole at the next start (with the
// folder served given: the test stands a new worker in for a while).
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";

const [url, outDir, served] = process.argv.slice(2);
if (!url || !outDir) {
  console.error("usage: play.mjs <url> <output folder>");
  process.exit(2);
}
const require = createRequire(path.resolve(outDir, "package.json"));
const puppeteer = require("puppeteer-core");

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const notch = { top: 47, right: 0, bottom: 34, left: 0 };  // a 390 x 844 phone's, in CSS pixels
const serverLog = path.join(outDir, "server.log");
const downloads = path.join(outDir, "downloads");
fs.rmSync(downloads, { recursive: true, force: true });
fs.mkdirSync(downloads, { recursive: true });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const failures = [];
let passed = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (ok) ++passed;
  else failures.push(what);
}
const figures = {};

// The browser: $CHROMIUM, else the first chromium on the PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (dir && fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error("no chromium on the PATH; set CHROMIUM to the browser to use");
}

const browser = await puppeteer.launch({
  executablePath: findChromium(),
  headless: true,
  args: [...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
         "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
         "--autoplay-policy=user-gesture-required", "--disable-background-networking",
         "--disable-component-update", "--no-first-run"],
});

// One tab of one browser profile, with the helpers the checks share.
async function openPhone(context, label) {
  const page = await context.newPage();
  await page.emulate({
    viewport: phone,
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
               "Chrome/120.0 Mobile Safari/537.36",
  });
  const t = { page, errors: [], console: [] };
  page.on("pageerror", (e) => t.errors.push(String(e)));
  page.on("console", (m) => {
    t.console.push(m.text());
    console.log(`  ${label} ${m.type()}: ${m.text()}`);
  });
  t.cdp = await page.createCDPSession();
  t.scene = () => page.evaluate(() => window.starwakeScene());
  t.waitScene = (name, timeout = 20000) =>
    page.waitForFunction((n) => window.starwakeScene() === n, { timeout, polling: 100 }, name)
      .then(() => true, () => false);
  t.gameSeconds = () =>
    page.evaluate(() => Module.ccall("starwake_game_seconds", "number", [], []));
  // The game's controls as it lays them out, in CSS pixels.
  t.controls = () => page.evaluate(() => {
    const ratio = canvas.width / canvas.clientWidth;
    return Module.ccall("starwake_ui_boxes", "string", [], []).split("\n").filter(Boolean)
      .map((line) => {
        const [kind, name, x, y, w, h, text] = line.split("\t");
        return { kind, name, x: x / ratio, y: y / ratio, w: w / ratio, h: h / ratio, text };
      });
  });
  t.control = async (name, kind) =>
    (await t.controls()).find((c) => c.name === name && (!kind || c.kind === kind));
  t.textOf = async (name) => ((await t.control(name, "text")) || {}).text;
  t.tap = async (name) => {
    const c = await t.control(name, "button");
    if (!c) throw new Error(`no button ${name} on the screen`);
    await page.touchscreen.tap(c.x + c.w / 2, c.y + c.h / 2);
    await sleep(600);
  };
  t.load = async (what, address = url) => {
    await page.goto(address, { waitUntil: "load" });
    await page.waitForFunction(() => window.starwakeReady === true, { timeout: 90000 });
    const ms = await page.evaluate(() => window.starwakeLoadMs);
    console.log(`     ${what}: first frame ${ms.toFixed(0)} ms after the page started`);
    return ms;
  };
  // The "tap to start" veil, if the browser holds the sound: one tap frees it and presses nothing.
  t.startSound = async () => {
    const state = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                            Module.SDL2.audioContext.state);
    const veiled = await page.evaluate(() => !document.getElementById("tap-to-start").hidden);
    if (state === "running") return { state, veiled };
    const before = await t.scene();
    await page.touchscreen.tap(phone.width / 2, phone.height / 2);
    await sleep(400);
    return {
      state, veiled, before,
      after: await page.evaluate(() => Module.SDL2.audioContext.state),
      veiledAfter: await page.evaluate(() => !document.getElementById("tap-to-start").hidden),
      scene: await t.scene(),
    };
  };
  t.stored = (key) => page.evaluate((k) => window.starwakeStored(k), key);
  return t;
}

// What reached the server, but for the browser's own look for a new service worker: that one
// goes past the page's network emulation, and failing offline it changes nothing.
const serverRequests = () => fs.readFileSync(serverLog, "utf8").split("\n")
  .filter((l) => /"(GET|HEAD) /.test(l) && !l.includes("GET /sw.js")).length;

let exitCode = 1;
try {
  const context = browser.defaultBrowserContext();
  const a = await openPhone(context, "page");
  const { page } = a;

  figures.firstStart = await a.load("first start (network, nothing cached)");
  const ratio = Math.min(phone.deviceScaleFactor, 2);
  const canvasSize = await page.evaluate(() => [canvas.width, canvas.height]);
  check(canvasSize[0] === Math.floor(phone.width * ratio) &&
        canvasSize[1] === Math.floor(phone.height * ratio),
        `canvas draws ${ratio} pixels per CSS pixel (${canvasSize.join(" x ")})`);

  // --- installable ---------------------------------------------------------------------------
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    if (!link) return null;
    const response = await fetch(link.href, { cache: "no-store" });
    const json = await response.json();
    const base = new URL(link.href);
    const icons = await Promise.all((json.icons || []).map((icon) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve({ ...icon, w: img.naturalWidth, h: img.naturalHeight });
      img.onerror = () => resolve({ ...icon, w: 0, h: 0 });
      img.src = new URL(icon.src, base).href;
    })));
    return { json, type: response.headers.get("content-type"), icons };
  });
  check(manifest !== null, "the page links its manifest");
  if (manifest) {
    const m = manifest.json;
    check(manifest.type === "application/manifest+json", `served as ${manifest.type}`);
    check(m.name === "Starwake" && !!m.short_name && m.start_url && m.orientation === "portrait",
          `manifest names the game, its start and portrait (${m.name}, ${m.short_name}, ` +
          `${m.start_url}, ${m.orientation})`);
    const displays = [m.display, ...(m.display_override || [])];
    check(displays.some((d) => d === "standalone" || d === "fullscreen"),
          `it opens as an app (${displays.join(", ")})`);
    check(/^#[0-9a-f]{6}$/i.test(m.theme_color) && /^#[0-9a-f]{6}$/i.test(m.background_color),
          `theme ${m.theme_color}, background ${m.background_color}`);
    const sized = (icon) => icon.sizes.split(" ").includes(`${icon.w}x${icon.h}`);
    check(manifest.icons.length > 0 && manifest.icons.every((i) => i.w > 0 && sized(i)),
          `every icon loads at its size (${manifest.icons.map((i) => `${i.src} ${i.w}x${i.h}`).join(", ")})`);
    const has = (size, purpose) => manifest.icons.some(
      (i) => i.sizes === size && (i.purpose || "any").split(" ").includes(purpose));
    check(has("192x192", "any") && has("512x512", "any") && has("512x512", "maskable"),
          "icons at 192 and 512 and a maskable one");
  }
  const sw = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const names = await caches.keys();
    const cached = [];
    for (const name of names)
      for (const request of await (await caches.open(name)).keys())
        cached.push(new URL(request.url).pathname);
    const wasm = await fetch("starwake.wasm", { cache: "no-store" });
    return { state: reg.active && reg.active.state, names, cached,
             wasmType: wasm.headers.get("content-type") };
  });
  check(sw.state === "activated", `the service worker is active (${sw.state})`);
  check(sw.names.length === 1 && /^starwake-[0-9a-f]+$/.test(sw.names[0]),
        `one cache named for the build (${sw.names.join(", ")})`);
  check(["/", "/starwake.js", "/starwake.wasm", "/starwake.data"].every((f) => sw.cached.includes(f)),
        `it holds the page, .js, .wasm and .data (${sw.cached.length} files)`);
  check(sw.wasmType === "application/wasm", `.wasm served as ${sw.wasmType}`);

  // --- sound, the menu -----------------------------------------------------------------------
  check(await a.waitScene("Menu"), "the menu follows the splash");
  await sleep(800);  // the menu's buttons slide in
  const sound = await a.startSound();
  console.log(`     sound at the start: ${JSON.stringify(sound)}`);
  if (sound.state !== "running") {
    check(sound.veiled, "a held sound shows the tap-to-start veil");
    check(sound.after === "running" && !sound.veiledAfter && sound.scene === "Menu",
          "one tap frees the sound, lifts the veil and presses nothing in the game");
  }
  const menuControls = await a.controls();
  check(!menuControls.some((c) => c.name === "Exit-button") &&
        menuControls.some((c) => c.name === "Settings-button"),
        "no EXIT on the web");
  check(!(await page.evaluate(() => window.starwakeWakeLock())), "no wake lock in the menu");
  await page.screenshot({ path: path.join(outDir, "menu.png") });

  // Progress: choosing a ship is stored, even when the first write of it fails: it is retried
  // until it lands, and said. A fresh browser profile has nothing stored yet. The write fails in
  // IndexedDB itself, aborted as a full disk aborts it.
  check(await a.stored("Player") === null, "a fresh profile has no stored ship");
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      IDBObjectStore.prototype.put = put;
      const request = put.apply(this, args);
      // Once every write of the transaction is asked for, before any lands: nothing answers.
      const tx = this.transaction;
      Promise.resolve().then(() => tx.abort());
      return request;
    };
  });
  await a.tap("Select-player-button");
  await a.tap("Ship 1");
  check(await a.stored("Player") === 1, "choosing ship 1 saves it");
  await sleep(2500);  // the failed write, and the retry a second later
  const writes = await page.evaluate(() => window.starwakeStoreLog());
  const failed = writes.findIndex((e) => !e.ok);
  check(failed >= 0 && writes.slice(failed + 1).some((e) => e.ok && e.reason === "retry"),
        `a failed write is retried and lands (${writes.map((e) => `${e.reason}:${e.ok}`).join(" ")})`);
  check(a.console.some((l) => l.includes("progress not stored") && l.includes("trying again")),
        "the failed write is logged");
  await a.tap("Ships close");

  await a.load("reload");
  check(await a.stored("Player") === 1, "the chosen ship is still stored after a reload");

  // A write asked for while the stored copy is still being read (the page hidden as it loads)
  // must not put the empty folder in its place.
  const slowRead = await page.evaluateOnNewDocument(() => {
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (...args) {
      IDBFactory.prototype.open = open;
      const request = open.apply(this, args);
      let answer = null;
      Object.defineProperty(request, "onsuccess", { set(h) { answer = h; }, get() { return answer; } });
      request.addEventListener("success", (e) => {
        setTimeout(() => StarwakeApp.store("hidden"), 100);
        setTimeout(() => answer && answer(e), 1500);
      });
      return request;
    };
  });
  await a.load("a reload hidden while its progress is read");
  await page.removeScriptToEvaluateOnNewDocument(slowRead.identifier);
  await sleep(500);
  await a.load("reload");
  check(await a.stored("Player") === 1, "a write asked for while loading leaves the progress whole");
  check(await page.evaluate(() => !!navigator.serviceWorker.controller),
        "the reloaded page is served by the offline copy");

  // --- offline -------------------------------------------------------------------------------
  const swTarget = await browser.waitForTarget((t) => t.type() === "service_worker");
  const swCdp = await swTarget.createCDPSession();
  const offline = async (on) => {
    await page.setOfflineMode(on);
    await swCdp.send("Network.enable");
    await swCdp.send("Network.emulateNetworkConditions",
                     { offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  };
  await offline(true);
  const requestsBefore = serverRequests();
  figures.offlineStart = await a.load("start with the network off");
  check(await a.waitScene("Menu"), "offline, the menu shows");
  await sleep(800);
  await a.startSound();
  await a.tap("Playbutton");
  check(await a.waitScene("Play", 5000), "offline, tapping PLAY starts the level");
  check(serverRequests() === requestsBefore,
        `nothing reached the server while offline (${serverRequests() - requestsBefore} requests)`);
  await sleep(2500);  // the level's opening
  check(await page.evaluate(() => window.starwakeWakeLock()), "a wake lock is held in flight");

  // --- the back gesture ----------------------------------------------------------------------
  const flying = await a.gameSeconds();
  await page.evaluate(() => history.back());
  await sleep(600);
  check(!!(await a.control("Resume", "button")), "the back gesture pauses a running level");
  const pausedAt = await a.gameSeconds();
  await sleep(800);
  check(pausedAt > flying && (await a.gameSeconds()) === pausedAt, "and the game holds");
  check(!(await page.evaluate(() => window.starwakeWakeLock())), "paused, the screen may sleep");
  await page.screenshot({ path: path.join(outDir, "paused.png") });
  await page.evaluate(() => history.back());
  await sleep(600);
  check(!(await a.control("Resume", "button")) && (await a.scene()) === "Play",
        "a second back resumes the level, still in the game");
  await sleep(400);
  check(await page.evaluate(() => window.starwakeWakeLock()), "the wake lock is taken again");
  await offline(false);

  // --- a notch and a home bar ----------------------------------------------------------------
  const plainScore = await a.control("Score", "text");
  await a.cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: notch });
  await page.evaluate(() => window.dispatchEvent(new Event("resize")));
  await sleep(500);
  const seen = await page.evaluate(() => window.starwakeInsets());
  check(seen[0] === notch.top && seen[2] === notch.bottom, `the page reads the insets (${seen})`);
  const hud = await a.controls();
  const outside = hud.filter((c) => c.y < notch.top - 0.5 ||
                                    c.y + c.h > phone.height - notch.bottom + 0.5);
  check(hud.length >= 4 && outside.length === 0,
        `the HUD keeps clear of the notch and the home bar${outside.length ? ": " +
          outside.map((c) => `${c.name} at ${c.y.toFixed(0)}..${(c.y + c.h).toFixed(0)}`).join(", ") : ""}`);
  const notchedScore = await a.control("Score", "text");
  check(notchedScore.y >= plainScore.y + notch.top - 1,
        `the score moved down by the notch (${plainScore.y.toFixed(0)} to ${notchedScore.y.toFixed(0)})`);
  await page.screenshot({ path: path.join(outDir, "level-notch.png") });
  await a.cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: {} });
  await page.evaluate(() => window.dispatchEvent(new Event("resize")));
  await sleep(300);

  // A turn to landscape refits at once: within two frames the game has the new shape.
  await page.setViewport({ ...phone, width: phone.height, height: phone.width });
  await sleep(50);
  const turned = await page.evaluate(() => [canvas.width, canvas.height]);
  check(turned[0] > turned[1], `a rotation refits the canvas at once (${turned.join(" x ")})`);
  await page.setViewport(phone);
  await sleep(300);

  // --- steering, a hidden tab, frame times ---------------------------------------------------
  const start = { x: phone.width / 2, y: phone.height * 0.8 };
  await page.touchscreen.touchStart(start.x, start.y);
  for (let i = 1; i <= 20; ++i) {
    await page.touchscreen.touchMove(start.x - 100 * i / 20, start.y - 150 * i / 20);
    await sleep(30);
  }
  await sleep(700);
  await page.screenshot({ path: path.join(outDir, "drag.png") });
  const shownAt = await a.gameSeconds();
  await sleep(500);
  check((await a.gameSeconds()) > shownAt, "game time runs while the tab is shown");
  const storesBefore = (await page.evaluate(() => window.starwakeStoreLog())).length;
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await sleep(500);
  const hiddenAt = await a.gameSeconds();
  await sleep(1500);
  const hiddenLater = await a.gameSeconds();
  check(hiddenLater === hiddenAt,
        `a hidden tab holds the game (${(hiddenLater - hiddenAt).toFixed(2)} s passed)`);
  const hiddenStores = (await page.evaluate(() => window.starwakeStoreLog())).slice(storesBefore);
  check(hiddenStores.some((e) => e.reason === "hidden" && e.ok),
        "hiding the page writes the progress out");
  check(!(await page.evaluate(() => window.starwakeWakeLock())), "a hidden page holds no wake lock");
  await page.screenshot({ path: path.join(outDir, "hidden.png") });
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => false });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await page.touchscreen.touchEnd();
  await page.keyboard.press("Escape");  // the pause menu's way back into the level
  await sleep(500);
  await page.touchscreen.touchStart(start.x, start.y);
  await page.touchscreen.touchMove(start.x - 100, start.y - 150);

  const before = await a.gameSeconds();
  const counts = () => page.evaluate(() => [window.starwakeFrameDeltas().length,
                                            window.starwakeFrameSteps().length,
                                            window.starwakeBrowserFrameDeltas().length]);
  const marker = await counts();
  let x = start.x - 100, dir = 1;
  const until = Date.now() + 20000;
  let measureFrom = null;
  while (Date.now() < until) {
    x += dir * 8;
    if (x > phone.width - 40 || x < 40) dir = -dir;
    await page.touchscreen.touchMove(x, start.y - 150);
    await sleep(50);
    if (measureFrom === null && until - Date.now() < 10000) measureFrom = await counts();
  }
  await page.touchscreen.touchEnd();
  const from = measureFrom ?? marker;
  const [deltas, steps, browserDeltas] = await page.evaluate((f) => [
    window.starwakeFrameDeltas().slice(f[0]),
    window.starwakeFrameSteps().slice(f[1]),
    window.starwakeBrowserFrameDeltas().slice(f[2]),
  ], from);
  const played = (await a.gameSeconds()) - before;
  check(played > 5, `the game ran while played (${played.toFixed(1)} s of game time)`);
  await page.screenshot({ path: path.join(outDir, "play.png") });

  // --- a win: storage asked to be kept, the answer on the progress panel ---------------------
  check(await page.evaluate(() => window.starwakePersistAsked()) === 0,
        "storage is not asked to be kept before a win");
  const linkOptions = await page.evaluate(() => [
    pageArguments(["--level", "1", "--autoplay"]).join(" "),
    pageArguments(["--level", "1", "--ads", "off"]).join(" "),
    pageArguments(["--data-dir", "/tmp"]).join(" "),
    pageArguments(["--level", "1;2"]).join(" "),
    pageArguments(["--level", "30", "--autoplay"], "starwake.example").join(" ")]);
  check(linkOptions[0] === "--level 1 --autoplay" && linkOptions.slice(1).every((o) => o === ""),
        `a link picks only a level, ship, seed and the pilot, and only from this machine ` +
        `(${JSON.stringify(linkOptions)})`);
  await a.load("level 1 flown by the built-in pilot",
               url + "?arg=--level&arg=1&arg=--autoplay");
  await a.startSound();
  const won = await page.waitForFunction(() => window.starwakeScene() === "Play" &&
      Module.ccall("starwake_ui_boxes", "string", [], []).includes("\tNext level\t"),
      { timeout: 150000, polling: 500 }).then(() => true, () => false);
  check(won, "the pilot wins level 1");
  await sleep(500);
  const asked = await page.evaluate(() => window.starwakePersistAsked());
  check(asked === 1, `a win asks for persistent storage (${asked} time(s))`);
  const answer = await page.evaluate(async () =>
    navigator.storage.persisted().then((kept) => kept ? "PERSISTENT" : "NOT PERSISTENT"));
  await a.tap("Home");
  check(await a.waitScene("Menu"), "home from the win panel");
  await sleep(800);
  if (await a.control("Ad-close", "button")) await a.tap("Ad-close");  // the ad between levels
  await a.tap("Settings-button");
  const storageLine = await a.textOf("Storage line");
  check(storageLine === `STORAGE: ${answer}`,
        `the game shows the browser's answer (${storageLine}; the browser says ${answer})`);
  const stored = { Lock: await a.stored("Lock"), Gem: await a.stored("Gem") };
  check(stored.Lock === 2 && stored.Gem >= 25, `the win is stored (${JSON.stringify(stored)})`);
  await page.screenshot({ path: path.join(outDir, "settings-web.png") });

  // --- export, then import into a fresh profile ----------------------------------------------
  const browserCdp = await browser.target().createCDPSession();
  await browserCdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await a.tap("Export");
  const exported = path.join(downloads, "starwake-progress.txt");
  for (let i = 0; i < 50 && !fs.existsSync(exported); ++i) await sleep(100);
  check(fs.existsSync(exported), "EXPORT downloads starwake-progress.txt");
  check(await a.textOf("Storage line") === "PROGRESS EXPORTED", "and says so");
  await page.screenshot({ path: path.join(outDir, "progress-export.png") });
  const exportText = fs.existsSync(exported) ? fs.readFileSync(exported, "latin1") : "";
  check(exportText.startsWith("STARWAKE PROGRESS 1\nsettings.ini ") &&
        exportText.includes(`Gem=${stored.Gem}\n`) && exportText.includes("Lock=2\n"),
        "the file holds the stored settings");
  const damaged = path.join(downloads, "damaged-progress.txt");
  fs.writeFileSync(damaged, exportText.slice(0, Math.floor(exportText.length * 0.6)), "latin1");

  const fresh = await browser.createBrowserContext();
  const b = await openPhone(fresh, "fresh");
  // This browser lets sound start without a touch; here it holds it, as a phone's does.
  await b.page.evaluateOnNewDocument(() => {
    const Real = window.AudioContext;
    window.AudioContext = function (...args) {
      const ctx = new Real(...args);
      ctx.suspend();
      return ctx;
    };
    window.AudioContext.prototype = Real.prototype;
  });
  await b.load("a fresh profile");
  check(await b.waitScene("Menu"), "the fresh profile's menu");
  await sleep(800);
  const held = await b.startSound();
  console.log(`     sound held by the browser: ${JSON.stringify(held)}`);
  check(held.state === "suspended" && held.veiled, "a held sound shows the tap-to-start veil");
  check(held.after === "running" && !held.veiledAfter && held.scene === "Menu",
        "one tap frees the sound, lifts the veil and presses nothing in the game");
  check(await b.stored("Lock") === null, "the fresh profile has no progress");
  await b.tap("Settings-button");
  const importFile = async (file) => {
    const [chooser] = await Promise.all([b.page.waitForFileChooser({ timeout: 5000 }),
                                         b.tap("Import")]);
    await chooser.accept([file]);
    await sleep(1200);
    return b.textOf("Storage line");
  };
  const refusal = await importFile(damaged);
  check(refusal === "DAMAGED: NOT IMPORTED", `a damaged file is refused, visibly (${refusal})`);
  check(await b.stored("Lock") === null, "and nothing of it is taken");
  await b.page.screenshot({ path: path.join(outDir, "progress-damaged.png") });
  const taken = await importFile(exported);
  check(taken === "PROGRESS IMPORTED", `the export is taken (${taken})`);
  const brought = { Lock: await b.stored("Lock"), Gem: await b.stored("Gem") };
  check(brought.Lock === stored.Lock && brought.Gem === stored.Gem,
        `the progress is back (${JSON.stringify(brought)})`);
  await b.page.screenshot({ path: path.join(outDir, "progress.png") });
  const again = await importFile(exported);
  check(again === "NOTHING NEW TO IMPORT" && (await b.stored("Gem")) === stored.Gem,
        `the same file again changes nothing (${again}; Gem ${await b.stored("Gem")})`);
  await b.load("the fresh profile reloaded");
  check(await b.stored("Lock") === stored.Lock, "the imported progress outlives a reload");

  // Back from the main menu is the one way out.
  await b.waitScene("Menu");
  await sleep(800);
  await b.startSound();
  await b.tap("Levels-button");
  await b.page.evaluate(() => history.back());
  await sleep(600);
  check(!(await b.control("Levels close", "button")) && b.page.url().startsWith(url),
        "back closes a panel and stays in the game");
  // The page's own entry goes first (within the page), then the one before it (a new page).
  await b.page.evaluate(() => history.back());
  for (let i = 0; i < 50 && b.page.url().startsWith(url); ++i) await sleep(100);
  check(!b.page.url().startsWith(url), `back on the main menu leaves the game (now at ${b.page.url()})`);

  // --- two windows: the one opened last stores the progress, the other says so -------------
  const errors = [];
  await a.load("the game at its menu");  // not the pilot's level of the address before
  const second = await openPhone(context, "second window");
  await second.load("the game opened in a second window");
  const elsewhere = () => page.evaluate(() => !document.getElementById("elsewhere").hidden);
  for (let i = 0; i < 20 && !(await elsewhere()); ++i) await sleep(100);
  check(await elsewhere() && await second.waitScene("Menu"),
        "a second window plays, and the first says the game is open in another window");
  await page.screenshot({ path: path.join(outDir, "elsewhere.png") });
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }),
                     page.touchscreen.tap(phone.width / 2, phone.height / 2)]);
  await page.waitForFunction(() => window.starwakeReady === true, { timeout: 90000 });
  const backHere = { menu: await a.waitScene("Menu"), scene: await a.scene(),
                     veiled: await elsewhere(),
                     secondVeiled: await second.page.evaluate(
                       () => !document.getElementById("elsewhere").hidden) };
  check(backHere.menu && !backHere.veiled && backHere.secondVeiled,
        `PLAY HERE starts the first window again, and now the second says so ` +
        `(${JSON.stringify(backHere)})`);
  check(await a.stored("Lock") === stored.Lock, "with the progress as it was stored");
  errors.push(...second.errors);
  await second.page.close();

  // --- a new build: waits while the game runs, taken whole at the next start ----------------
  let next = null;  // the app started again
  if (served) {
    const worker = path.join(served, "sw.js");
    const original = fs.readFileSync(worker, "utf8");
    const packed = fs.existsSync(worker + ".gz") ? fs.readFileSync(worker + ".gz") : null;
    try {
      const [oldCache] = await page.evaluate(() => caches.keys());
      if (packed) fs.unlinkSync(worker + ".gz");
      // A build whose files are not all its own (a server caught halfway through a deploy) is not
      // installed, and the running one stays.
      fs.writeFileSync(worker, original
        .replace(/const VERSION = "([0-9a-f]+)"/, 'const VERSION = "$1half"')
        .replace(/("starwake\.wasm": ")[0-9a-f]{64}/, "$1" + "0".repeat(64)));
      const half = await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        await reg.update().catch(() => {});
        const installing = reg.installing;
        if (installing && installing.state !== "redundant") {
          await new Promise((resolve) => {
            installing.addEventListener("statechange",
                                        () => installing.state === "redundant" && resolve());
            setTimeout(resolve, 15000);
          });
        }
        return { waiting: !!reg.waiting, caches: await caches.keys() };
      });
      check(!half.waiting && half.caches.length === 1 && half.caches[0] === oldCache,
            `a build whose files are not all its own is not installed (${JSON.stringify(half)})`);
      fs.writeFileSync(worker, original.replace(/const VERSION = "([0-9a-f]+)"/, 'const VERSION = "$1next"'));
      const waiting = await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        await reg.update();
        for (let i = 0; i < 100 && !reg.waiting; ++i) await new Promise((r) => setTimeout(r, 100));
        return !!reg.waiting;
      });
      check(waiting, "a new build's worker installs and waits while this one runs");
      check(JSON.stringify(await page.evaluate(() => caches.keys())).includes(oldCache) &&
            await a.scene() === "Menu", "the running game keeps its own build meanwhile");
      // A reload of the open tab goes on with the version it runs.
      await a.load("a reload while the new build waits");
      check(JSON.stringify(await page.evaluate(() => caches.keys())).includes(oldCache) &&
            await page.evaluate(async () =>
              !!(await navigator.serviceWorker.getRegistration()).waiting),
            "a reload keeps the running build, and the new one waits on");
      // The app closed and started again: nothing of the old build is open any more.
      errors.push(...a.errors);
      await page.close();
      next = await openPhone(context, "next start");
      await next.load("the next start, taking the new build");
      const left = await next.page.evaluate(() => caches.keys());
      check(left.length === 1 && left[0] === oldCache + "next",
            `the new build's cache alone is left (${left.join(", ")})`);
      check(await next.stored("Lock") === stored.Lock, "and the progress is all there");
    } finally {
      fs.writeFileSync(worker, original);
      if (packed) fs.writeFileSync(worker + ".gz", packed);
    }
  }

  if (!next) errors.push(...a.errors);
  errors.push(...b.errors, ...(next ? next.errors : []));
  check(errors.length === 0, `no page errors${errors.map((e) => ": " + e).join("")}`);

  // Frame times from one picture to the next, as the player sees them; the browser's own frames
  // beside them (they run on while a picture is shown twice); how many game frames each picture
  // moved on (1 when none is shown twice or skipped). Reported, not judged: this browser draws
  // on the CPU, so its times say more about the machine than about the game.
  const pick = (values, q) => {
    const sorted = [...values].sort((p, q2) => p - q2);
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  };
  const times = (values) =>
    `median ${pick(values, 0.5).toFixed(1)} ms, 99th percentile ${pick(values, 0.99).toFixed(1)} ms`;
  if (deltas.length) {
    console.log(`     frame times over ${deltas.length} pictures: ${times(deltas)}`);
    if (browserDeltas.length)
      console.log(`     browser frames over the same time: ${browserDeltas.length}, ${times(browserDeltas)}`);
    const perPicture = {};
    for (const n of steps) perPicture[n] = (perPicture[n] || 0) + 1;
    console.log(`     game frames per picture: ${Object.entries(perPicture)
      .map(([n, count]) => `${n} in ${(100 * count / steps.length).toFixed(1)}%`).join(", ")}`);
  }
  console.log(`     first start ${figures.firstStart.toFixed(0)} ms, offline start ` +
              `${figures.offlineStart.toFixed(0)} ms`);
  console.log(`     screenshots: ${["menu", "paused", "level-notch", "drag", "play", "hidden",
    "settings-web", "progress-export", "progress-damaged", "progress", "elsewhere"].map((n) => path.join(outDir, n + ".png")).join(" ")}`);
  exitCode = failures.length ? 1 : 0;
} catch (e) {
  console.error(`FAIL ${e.stack || e}`);
} finally {
  await browser.close();
}
if (exitCode) console.error(`test-web: ${failures.length || 1} check(s) failed`);
else console.log(`test-web: ${passed} passed, 0 failed`);
process.exit(exitCode);
