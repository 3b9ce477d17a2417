// The browser build in a real headless browser, played through the browser's own input: the page
// loads, the consent form is answered with a touch, a mouse push plays a level to the leaderboard
// and the win screen, a touch declines the multiplier, and the coins won are still there after a
// reload (the store on IndexedDB). Any console error fails the run. It prints the first-frame time
// and the frame times of the level, at 2x and again in a fresh profile at 1x, and saves
// screenshots at two viewport sizes.
// Usage: node page.test.mjs URL SHOT.png   (SHOT-540x960.png and SHOT-1280x720.png beside it)
// Runs Debian's chromium (found on PATH) through playwright-core; never a browser of its own.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const url = process.argv[2] ?? "http://127.0.0.1:8080/";
const shot = process.argv[3] ?? "web-page.png";
const dataFolder = "/home/web_user/.local/share/tumbledown";

function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no chromium on PATH (scripts/web installs Debian's)");
}

const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
if (process.getuid && process.getuid() === 0) {
  args.push("--no-sandbox"); // chromium refuses to run its sandbox as root
}
const profiles = [];
const errors = [];
// Error lines the game writes on purpose for a state a slow machine can reach: the loading bar
// passing its end before the simulated app-open ad has loaded is one (the game skips that ad).
const expectedGameErrors = ["[error] App open ad is not ready yet."];
const lines = []; // the page's console, shown when something fails
let failed = false;
// A phone-like screen that takes touches as well as the mouse, in a browser profile of its own.
async function openContext(deviceScaleFactor) {
  const profile = mkdtempSync(join(tmpdir(), "tumbledown-chromium-"));
  profiles.push(profile);
  return chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args, viewport: { width: 640, height: 960 }, deviceScaleFactor,
    hasTouch: true,
  });
}
// High-DPI first: the whole play, the reload and the screenshots.
let context = await openContext(2);

function check(condition, what) {
  if (!condition) {
    failed = true;
    console.error(`not ok - ${what}`);
  } else {
    console.log(`ok - ${what}`);
  }
  return condition;
}

const panel = (page) => page.evaluate(() => window.tumbledown.panel);
const waitPanel = (page, names, timeout = 30000) =>
  page.waitForFunction((wanted) => wanted.includes(window.tumbledown.panel), names, { timeout });

// A control's centre in page pixels, once the game shows it.
async function control(page, path, timeout = 30000) {
  const handle = await page.waitForFunction((p) => window.tumbledown.where(p), path, { timeout });
  const where = await handle.jsonValue();
  const box = await page.locator("#canvas").boundingBox();
  return { x: box.x + where.x * box.width, y: box.y + where.y * box.height };
}

async function touchTap(page, path) {
  const { x, y } = await control(page, path);
  const session = await context.newCDPSession(page);
  await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
  await page.waitForTimeout(80);
  await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await session.detach();
}

async function mouseTap(page, path, holdMs = 80) {
  const { x, y } = await control(page, path);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.waitForTimeout(holdMs);
  await page.mouse.up();
}

// The canvas fills the viewport's width or height at 9:16, and draws at the screen's pixel density.
async function checkCanvas(page, what) {
  const canvas = await page.evaluate(() => {
    const element = document.getElementById("canvas");
    const box = element.getBoundingClientRect();
    return { width: box.width, height: box.height, pixelsWide: element.width, pixelsHigh: element.height,
      ratio: window.devicePixelRatio, viewWidth: innerWidth, viewHeight: innerHeight };
  });
  const fits = Math.abs(canvas.width - canvas.viewWidth) < 1 || Math.abs(canvas.height - canvas.viewHeight) < 1;
  check(Math.abs(canvas.width / canvas.height - 9 / 16) < 0.01 && fits,
    `${what}: the canvas fits the ${canvas.viewWidth}x${canvas.viewHeight} viewport at 9:16 (${canvas.width}x${canvas.height})`);
  check(Math.abs(canvas.pixelsWide - canvas.width * canvas.ratio) <= 2 && Math.abs(canvas.pixelsHigh - canvas.height * canvas.ratio) <= 2,
    `${what}: it draws ${canvas.pixelsWide}x${canvas.pixelsHigh} pixels at ${canvas.ratio}x`);
}

// The consent form, when the page shows it, answered with a touch.
async function answerConsent(page) {
  if ((await panel(page)) === "ConsentForm") {
    await touchTap(page, "ConsentForm/ConsentAccept");
    await waitPanel(page, ["PaneHome"]);
    check(true, "a touch answers the consent form");
  }
}

// The push (the mouse held on the push button and let go), then the level to its leaderboard. The
// frames of the level are reported under `what`.
async function playLevel(page, what) {
  await mouseTap(page, "PaneHome/BtnPush", 600);
  await waitPanel(page, ["PanelGamePlay"], 5000);
  check(true, `${what}: a mouse push starts the level`);
  const marks = await page.evaluate(() => [window.tumbledown.frameWorkMs.length, window.tumbledown.frameIntervalMs.length]);
  await waitPanel(page, ["PaneLeaderBoard"], 90000);
  check(true, `${what}: the level plays out to the leaderboard`);
  const frames = await page.evaluate(([work, interval]) =>
    [window.tumbledown.frameWorkMs.slice(work), window.tumbledown.frameIntervalMs.slice(interval)], marks);
  reportFrames(`${what}, the game's work per frame`, frames[0]);
  reportFrames(`${what}, time between animation frames (headless chromium, swiftshader)`, frames[1]);
}

async function openPage(page) {
  page.on("console", (message) => {
    lines.push(`${message.type()}: ${message.text()}`);
    if (message.type() === "error" && !expectedGameErrors.some((line) => message.text().endsWith(line))) {
      errors.push(message.text());
    }
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(url);
  await waitPanel(page, ["ConsentForm", "PaneHome", "AdOverlay"]);
  const firstFrame = await page.evaluate(() => window.tumbledown.firstFrameMs);
  console.log(`# first frame ${Math.round(firstFrame)} ms after the page began to load`);
  return page;
}

function percentile(values, fraction) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
}

function reportFrames(what, values) {
  console.log(`# ${what}: ${values.length} frames, p50 ${percentile(values, 0.5).toFixed(2)} ms, ` +
    `p99 ${percentile(values, 0.99).toFixed(2)} ms, max ${Math.max(...values).toFixed(2)} ms`);
}

try {
  let page = await openPage(await context.newPage());
  await checkCanvas(page, "640x960");
  await answerConsent(page);
  const before = await page.evaluate(() => window.tumbledown.coins);
  await playLevel(page, "the level at 2x");

  await mouseTap(page, "PaneLeaderBoard/btnNext");
  await waitPanel(page, ["PaneWin"]);
  check(true, "the leaderboard's Next opens the win screen");
  // "No, thanks": the plain coins, then perhaps an interstitial before the home screen.
  await touchTap(page, "PaneWin/BtnNext");
  await waitPanel(page, ["PaneHome", "AdOverlay"]);
  // The ad's close control takes a tap only once its countdown has run out.
  for (let tries = 0; tries < 20 && (await panel(page)) === "AdOverlay"; ++tries) {
    await touchTap(page, "AdOverlay/AdClose");
    await page.waitForTimeout(1000);
  }
  await waitPanel(page, ["PaneHome"]);
  const won = await page.evaluate(() => window.tumbledown.coins);
  check(typeof won === "number" && won > before, `the win pays: coins ${before} -> ${won}`);
  await page.waitForFunction(() => window.tumbledown.store.saved, null, { timeout: 10000 });
  const saved = await page.evaluate((folder) => ({
    syncs: window.tumbledown.store.syncs,
    log: FS.analyzePath(folder + "/store.db-wal").exists ? FS.stat(folder + "/store.db-wal").size : 0,
  }), dataFolder);
  check(saved.log === 0, `the store is checkpointed into its file before it is copied (log ${saved.log} bytes, ${saved.syncs} copies)`);

  await page.close();
  page = await openPage(await context.newPage());
  const after = await page.evaluate(() => window.tumbledown.coins);
  check(after === won, `the coins survive a reload (${after}, was ${won})`);
  check((await panel(page)) !== "ConsentForm", "the consent answer survives a reload");
  await waitPanel(page, ["PaneHome"]);

  for (const [width, height] of [[540, 960], [1280, 720]]) {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(500);
    await checkCanvas(page, `${width}x${height}`);
    const file = shot.replace(/\.png$/, "") + `-${width}x${height}.png`;
    await page.screenshot({ path: file });
    console.log(`# screenshot ${file}`);
  }

  // The same level on a screen of one pixel per CSS pixel, for its frame times.
  await context.close();
  context = await openContext(1);
  page = await openPage(await context.newPage());
  await checkCanvas(page, "640x960 at 1x");
  await answerConsent(page);
  await playLevel(page, "the level at 1x");
} catch (error) {
  check(false, String(error));
  for (const open of context.pages()) {
    await open.screenshot({ path: shot }).catch(() => {});
  }
} finally {
  await context.close();
  for (const profile of profiles) {
    rmSync(profile, { recursive: true, force: true });
  }
}
check(errors.length === 0, `no console errors${errors.length ? ": " + errors.join(" | ") : ""}`);
if (failed) {
  console.error("# the page's console, last lines:\n" + lines.slice(-40).map((line) => "#   " + line).join("\n"));
}
console.log(failed ? "1 failed" : "passed");
process.exit(failed ? 1 : 0);
