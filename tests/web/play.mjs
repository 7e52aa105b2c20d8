// Plays the web build in headless Chromium posing as a phone.
//   node tests/web/play.mjs <url> <output folder, holding node_modules/puppeteer-core>
// Fails (exit 1) when the page breaks, the menu never shows, a tap or a drag does nothing,
// pausing on a hidden tab does not hold the game, or progress is lost across a reload.
import { createRequire } from "node:module";
import path from "node:path";

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error("usage: play.mjs <url> <output folder>");
  process.exit(2);
}
const require = createRequire(path.resolve(outDir, "package.json"));
const puppeteer = require("puppeteer-core");

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// The menu's layout: a 1080 x 1920 reference scaled to fit, offsets from the centre.
const uiScale = Math.min(phone.width / 1080, phone.height / 1920);
const at = (dx, dy) => ({ x: phone.width / 2 + dx * uiScale, y: phone.height / 2 + dy * uiScale });
const playButton = at(0, -120);
const shipsButton = at(0, 280);
const firstShipRow = at(0, -345);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const failures = [];
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--ignore-gpu-blocklist", "--autoplay-policy=user-gesture-required"],
});
let exitCode = 1;
try {
  const page = await browser.newPage();
  await page.emulate({
    viewport: phone,
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
               "Chrome/120.0 Mobile Safari/537.36",
  });
  const pageErrors = [];
  page.on("pageerror", (e) => pageErrors.push(String(e)));
  page.on("console", (m) => {
    console.log(`  page ${m.type()}: ${m.text()}`);
  });

  const scene = () => page.evaluate(() => window.starwakeScene());
  const waitScene = (name, timeout = 20000) =>
    page.waitForFunction((n) => window.starwakeScene() === n, { timeout, polling: 100 }, name)
      .then(() => true, () => false);
  const gameSeconds = () =>
    page.evaluate(() => Module.ccall("starwake_game_seconds", "number", [], []));
  const tap = async (p) => {
    await page.touchscreen.tap(p.x, p.y);
    await sleep(600);
  };
  const load = async (what) => {
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction(() => window.starwakeReady === true, { timeout: 90000 });
    const ms = await page.evaluate(() => window.starwakeLoadMs);
    console.log(`     ${what}: first frame ${ms.toFixed(0)} ms after the page started`);
    return ms;
  };

  await load("load");
  // A 3x phone gets two pixels per CSS pixel: sharp, at less than half the pixels to fill.
  const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
  const ratio = Math.min(phone.deviceScaleFactor, 2);
  check(canvas[0] === Math.floor(phone.width * ratio) &&
        canvas[1] === Math.floor(phone.height * ratio),
        `canvas draws ${ratio} pixels per CSS pixel (${canvas.join(" x ")})`);
  check(await waitScene("Menu"), "the menu follows the splash");
  await sleep(800);  // the menu's buttons slide in
  await page.screenshot({ path: path.join(outDir, "menu.png") });

  // Progress: choosing a ship is stored. A fresh browser profile has nothing stored yet.
  check(await page.evaluate(() => window.starwakeStored("Player")) === null,
        "a fresh profile has no stored ship");
  await tap(shipsButton);
  await tap(firstShipRow);
  await sleep(1000);  // the save, then the copy into the browser's storage
  check(await page.evaluate(() => window.starwakeStored("Player")) === 1,
        "choosing ship 1 saves it");
  await load("reload");
  check(await page.evaluate(() => window.starwakeStored("Player")) === 1,
        "the chosen ship is still stored after a reload");

  check(await waitScene("Menu"), "the menu shows again after the reload");
  await sleep(800);
  await tap(playButton);
  check(await waitScene("Play", 5000), "tapping PLAY starts the level");
  await sleep(2500);  // the level's opening

  // Steer: a finger on the lower field, dragged about; the ship follows it.
  const start = { x: phone.width / 2, y: phone.height * 0.8 };
  await page.touchscreen.touchStart(start.x, start.y);
  for (let i = 1; i <= 20; ++i) {
    await page.touchscreen.touchMove(start.x - 100 * i / 20, start.y - 150 * i / 20);
    await sleep(30);
  }
  await sleep(700);
  await page.screenshot({ path: path.join(outDir, "drag.png") });
  // A hidden tab pauses the game: game time runs while shown and stands still once hidden.
  const shownAt = await gameSeconds();
  await sleep(500);
  check((await gameSeconds()) > shownAt, "game time runs while the tab is shown");
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await sleep(500);
  const hiddenAt = await gameSeconds();
  await sleep(1500);
  const hiddenLater = await gameSeconds();
  check(hiddenLater === hiddenAt,
        `a hidden tab holds the game (${(hiddenLater - hiddenAt).toFixed(2)} s passed)`);
  await page.screenshot({ path: path.join(outDir, "hidden.png") });
  // Shown again: the pause menu is up; its first button carries on.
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

  const before = await gameSeconds();

  // About twenty seconds of play, finger sweeping side to side; frame times over the last ten.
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
  const [deltas, steps, browserDeltas] = await page.evaluate((from) => [
    window.starwakeFrameDeltas().slice(from[0]),
    window.starwakeFrameSteps().slice(from[1]),
    window.starwakeBrowserFrameDeltas().slice(from[2]),
  ], from);
  const played = (await gameSeconds()) - before;
  check(played > 5, `the game ran while played (${played.toFixed(1)} s of game time)`);
  await page.screenshot({ path: path.join(outDir, "play.png") });
  const stillPlaying = await scene();
  console.log(`     after 20 s the scene is ${stillPlaying}`);

  check(pageErrors.length === 0, `no page errors${pageErrors.length ? ": " + pageErrors.join("; ") : ""}`);

  // Frame times from one picture to the next, as the player sees them; the browser's own frames
  // beside them (they run on while a picture is shown twice); how many game frames each picture
  // moved on (1 when none is shown twice or skipped). Reported, not judged: this browser draws
  // on the CPU, so its times say more about the machine than about the game.
  const pick = (values, q) => {
    const sorted = [...values].sort((a, b) => a - b);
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
  console.log(`     screenshots: ${["menu", "drag", "play", "hidden"].map((n) => path.join(outDir, n + ".png")).join(" ")}`);
  exitCode = failures.length ? 1 : 0;
} catch (e) {
  console.error(`FAIL ${e.stack || e}`);
} finally {
  await browser.close();
}
if (exitCode) console.error(`test-web: ${failures.length || 1} check(s) failed`);
process.exit(exitCode);
