// The browser build in a real headless browser: the page loads, the home screen comes up, a push
// plays a level to the win screen, and the coins won are still there after a reload (the store
// on IndexedDB). Any console error fails the run. Usage: node page.test.mjs URL SHOT.png
// Runs Debian's chromium (found on PATH) through playwright-core; never a browser of its own.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const url = process.argv[2] ?? "http://127.0.0.1:8080/";
const shot = process.argv[3] ?? "web-page.png";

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
const profile = mkdtempSync(join(tmpdir(), "tumbledown-chromium-"));
const errors = [];
const lines = []; // the page's console, shown when something fails
let failed = false;
const context = await chromium.launchPersistentContext(profile, {
  executablePath: findChromium(), headless: true, args, viewport: { width: 640, height: 960 },
});

function check(condition, what) {
  if (!condition) {
    failed = true;
    console.error(`not ok - ${what}`);
  } else {
    console.log(`ok - ${what}`);
  }
  return condition;
}

async function openPage() {
  const page = await context.newPage();
  page.on("console", (message) => {
    lines.push(`${message.type()}: ${message.text()}`);
    if (message.type() === "error") {
      errors.push(message.text());
    }
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.tumbledown && window.tumbledown.panel === "PaneHome", null, { timeout: 30000 });
  console.log(`# home screen ${Date.now() - started} ms after the page was asked for`);
  return page;
}

try {
  let page = await openPage();
  check(true, "the home screen comes up");
  const before = await page.evaluate(() => window.tumbledown.coins);
  // The canvas is letterboxed in the wider viewport: a click beside it is the first input that
  // lets the page start its sound, and hits no button of the game.
  const box = await page.locator("#canvas").boundingBox();
  check(Math.abs(box.width / box.height - 9 / 16) < 0.01 && box.x > 0, `the canvas keeps 9:16 (${box.width}x${box.height})`);
  await page.mouse.click(box.x / 2, 10);
  // The push: the mouse held on HOLD TO PUSH (under the meter, right of centre) and let go.
  await page.mouse.move(box.x + box.width * 0.62, box.y + box.height * 0.73);
  await page.mouse.down();
  await page.waitForTimeout(600);
  await page.mouse.up();
  await page.waitForFunction(() => window.tumbledown.panel === "PaneLeaderBoard", null, { timeout: 90000 });
  check(true, "the level plays out to the leaderboard");
  await page.waitForTimeout(1000);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.tumbledown.panel === "PaneWin", null, { timeout: 30000 });
  check(true, "a push plays the level to the win screen");
  const won = await page.evaluate(() => window.tumbledown.coins);
  check(typeof won === "number" && won >= before, `coins ${before} -> ${won}`);
  await page.close();
  page = await openPage();
  const after = await page.evaluate(() => window.tumbledown.coins);
  check(after === won, `the coins survive a reload (${after}, was ${won})`);
  await page.screenshot({ path: shot });
  console.log(`# screenshot ${shot}`);
} catch (error) {
  check(false, String(error));
  for (const open of context.pages()) {
    await open.screenshot({ path: shot }).catch(() => {});
  }
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
check(errors.length === 0, `no console errors${errors.length ? ": " + errors.join(" | ") : ""}`);
if (failed) {
  console.error("# the page's console, last lines:\n" + lines.slice(-40).map((line) => "#   " + line).join("\n"));
}
console.log(failed ? "1 failed" : "passed");
process.exit(failed ? 1 : 0);
