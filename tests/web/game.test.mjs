// The web build in a real browser: headless chromium against the page served
// on a loopback port (scripts/test-web.sh sets the environment).
//
//   BRISKO_WEB_URL   the page's address
//   BRISKO_NATIVE    the desktop game, for the reference screenshot
//   BRISKO_WORK      a scratch folder
//   BRISKO_CHROMIUM  the browser (default: chromium on PATH)
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";

import { launchBrowser, openGame } from "./harness.mjs";

const BASE = process.env.BRISKO_WEB_URL;
const WORK = process.env.BRISKO_WORK;
const NATIVE = process.env.BRISKO_NATIVE;
if (!BASE || !WORK) throw new Error("run these through scripts/test-web.sh");

// The phone-shaped viewport of the desktop game's default window.
const VIEWPORT = { width: 540, height: 960 };
const TAP_TO_PLAY = { x: 270, y: 665 };

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const isStart = (level) => (e) =>
  e.kind === "analytics" && e.name === "StartLevel" && e.level === level;
const isFire = (e) => e.kind === "message" && e.name === "Fire";
const isReveal = (e) => e.kind === "message" && e.name === "UpdateProgress";

// Colour of each 20 x 20 cell of a picture, in the page (it decodes PNGs).
async function cellColours(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = 27;
    c.height = 48;
    const g = c.getContext("2d");
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = "high";
    g.drawImage(img, 0, 0, 27, 48);
    return Array.from(g.getImageData(0, 0, 27, 48).data);
  }, png.toString("base64"));
}

describe("the page", () => {
  test("loads with no console error and shows the home screen as the desktop does", async (t) => {
    const game = await openGame(browser, BASE + "?lang=en", { viewport: VIEWPORT });
    try {
      await game.waitForEvent((e) => e.kind === "scene" && e.name === "main");
      await game.waitForEvent((e) => e.kind === "window" && e.name === "主界面");
      // Let the show animation finish, as the desktop run below does.
      await game.waitForFrames(150);
      // The game's drawing alone: the page's own control stands over it here.
      await game.page.evaluate(() => (document.getElementById("picture").style.visibility = "hidden"));
      const shot = await game.page.locator("#canvas").screenshot();

      const reference = path.join(WORK, "home-native.png");
      execFileSync(NATIVE, ["--headless", "--frames", "150", "--lang", "en", "--size", "540x960",
        "--data-dir", path.join(WORK, "native-data"), "--screenshot", reference]);
      const [web, native] = await Promise.all([
        cellColours(game.page, shot),
        cellColours(game.page, readFileSync(reference)),
      ]);
      let total = 0;
      let far = 0;
      for (let i = 0; i < web.length; i += 4) {
        const d = Math.max(...[0, 1, 2].map((k) => Math.abs(web[i + k] - native[i + k])));
        total += d;
        if (d > 48) far++;
      }
      const cells = web.length / 4;
      const mean = total / cells;
      t.diagnostic(`colour difference: ${mean.toFixed(2)} on average, ${far} of ${cells} cells far`);
      assert.ok(mean < 10, `the home screen's colours differ from the desktop's by ${mean.toFixed(1)} on average`);
      // WebGL and the desktop's software renderer draw text and edges a little differently.
      assert.ok(far / cells < 0.06, `${far} of ${cells} cells differ from the desktop's by more than 48`);
      assert.deepEqual(game.errors, [], "console errors");
    } finally {
      await game.close();
    }
  });

  test("a tap starts level 1 and a drag fires, with the mouse", async () => {
    const game = await openGame(browser, BASE + "?lang=en", { viewport: VIEWPORT });
    try {
      await game.waitForEvent((e) => e.kind === "window" && e.name === "主界面");
      await game.waitForFrames(90);
      await game.page.mouse.click(TAP_TO_PLAY.x, TAP_TO_PLAY.y);
      await game.waitForEvent(isStart(1));
      await game.waitForFrames(60);
      const m = game.page.mouse;
      await m.move(270, 800);
      await m.down();
      await m.move(320, 700, { steps: 6 });
      await game.waitForFrames(5);
      await m.up();
      await game.waitForEvent(isFire);
      await game.waitForEvent(isReveal, 20000);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  test("touch drives the pointer: a touch tap starts the level and a touch drag fires", async () => {
    const game = await openGame(browser, BASE + "?lang=en", {
      viewport: VIEWPORT,
      hasTouch: true,
      isMobile: true,
    });
    try {
      await game.waitForEvent((e) => e.kind === "window" && e.name === "主界面");
      await game.waitForFrames(90);
      // Browsers hold sound back until the first tap.
      const audio = () => game.page.evaluate(() => Module.SDL2?.audioContext?.state);
      assert.equal(await audio(), "suspended");
      await game.touch([{ type: "touchStart", points: [TAP_TO_PLAY] }, { type: "touchEnd", points: [] }]);
      await game.waitForEvent(isStart(1));
      assert.equal(await audio(), "running");
      await game.waitForFrames(60);
      const path = [];
      for (let i = 0; i <= 6; i++) path.push({ x: 270 + (50 * i) / 6, y: 800 - (100 * i) / 6 });
      await game.touch([
        { type: "touchStart", points: [path[0]] },
        ...path.slice(1).map((p) => ({ type: "touchMove", points: [p] })),
        { type: "touchEnd", points: [] },
      ]);
      await game.waitForEvent(isFire);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  test("keeps the canvas portrait and letterboxed, and hands the safe area to the game", async () => {
    // A landscape window: the canvas fills its height, 9:16, in the middle.
    const wide = await openGame(browser, BASE + "?lang=en", { viewport: { width: 1366, height: 768 } });
    try {
      await wide.waitForEvent((e) => e.kind === "scene" && e.name === "main");
      const box = await wide.page.locator("#canvas").boundingBox();
      assert.deepEqual(box, { x: 467, y: 0, width: 432, height: 768 });
      assert.deepEqual(wide.errors, []);
    } finally {
      await wide.close();
    }
    // A phone with a notch: its insets, in the canvas's pixels, reach the game's options.
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 },
      deviceScaleFactor: 3,
      hasTouch: true,
      isMobile: true,
    });
    try {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34 } });
      await page.goto(BASE + "?lang=en");
      const args = await page.evaluate(() => Module.arguments.join(" "));
      const ratio = await page.evaluate(() => Module.pixelRatio());
      assert.ok(ratio > 1 && ratio < 3, `the backing store's pixel ratio ${ratio}`);
      const insets = `${Math.round(47 * ratio)},${Math.round(34 * ratio)}`;
      assert.match(args, new RegExp(`--safe-area ${insets}(\\s|$)`));
      const box = await page.locator("#canvas").boundingBox();
      assert.deepEqual(box, { x: 0, y: 0, width: 390, height: 844 });
      await page.waitForFunction(() => Module.canvas.width > 390);
      const backing = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      assert.deepEqual(backing, [Math.floor(390 * ratio), Math.floor(844 * ratio)]);
    } finally {
      await context.close();
    }
  });

  test("shows a loading bar while the game downloads", async () => {
    const context = await browser.newContext({ viewport: VIEWPORT });
    try {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send("Network.enable");
      // About 2 MB/s: a few seconds for the whole download.
      await cdp.send("Network.emulateNetworkConditions", {
        offline: false,
        latency: 20,
        downloadThroughput: 2e6,
        uploadThroughput: 1e6,
      });
      const events = [];
      page.on("console", (m) => m.text().startsWith('{"frame"') && events.push(JSON.parse(m.text())));
      await page.goto(BASE + "?lang=en");
      const loading = page.locator("#loading");
      const bar = () => page.evaluate(() => parseFloat(document.getElementById("progress").style.width));
      await page.waitForFunction(() => parseFloat(document.getElementById("progress").style.width) > 0);
      assert.ok(await loading.isVisible(), "the bar shows while downloading");
      assert.ok((await bar()) < 100, "part of the download is still to come");
      await loading.waitFor({ state: "hidden", timeout: 30000 });
      assert.equal(await bar(), 100);
      for (let i = 0; i < 100 && !events.some((e) => e.kind === "scene"); i++) await page.waitForTimeout(100);
      assert.ok(events.some((e) => e.kind === "scene" && e.name === "main"), "the game started");
    } finally {
      await context.close();
    }
  });

  test("says so clearly when the browser lacks WebAssembly, its newer features, or WebGL", async () => {
    const cases = [
      ["delete window.WebAssembly;", /cannot run WebAssembly/],
      [
        "const validate = WebAssembly.validate;" +
          "WebAssembly.validate = (bytes) => !bytes.includes(0x12) && validate(bytes);",
        /WebAssembly is too old for the game/,
      ],
      [
        "const get = HTMLCanvasElement.prototype.getContext;" +
          "HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {" +
          "  return /webgl/.test(kind) ? null : get.call(this, kind, ...rest); };",
        /WebGL switched off or unavailable/,
      ],
    ];
    for (const [script, message] of cases) {
      const context = await browser.newContext({ viewport: VIEWPORT });
      try {
        await context.addInitScript({ content: script });
        const page = await context.newPage();
        await page.goto(BASE);
        const problem = page.locator("#problem");
        await problem.waitFor({ state: "visible" });
        assert.match(await problem.innerText(), message);
        assert.equal(await page.evaluate(() => typeof window.Module), "undefined", "the game did not load");
      } finally {
        await context.close();
      }
    }
  });
});

describe("the built-in player", () => {
  test("plays level 1 to its end: shots, reveals and a finished level in the event log", async () => {
    const game = await openGame(browser, BASE + "?debug&autoplay&seed=1&level=1&lang=en", {
      viewport: VIEWPORT,
    });
    try {
      const end = await game.waitForEvent((e) => e.kind === "autoplay" && e.name === "levelEnd", 60000);
      assert.equal(end.level, 1);
      // The browser's frames come in real time, so the player's shots, and whether
      // this first try wins, vary from run to run.
      assert.match(end.result, /^(won|lost)$/);
      assert.ok(game.events.some(isStart(1)));
      assert.ok(game.events.some(isFire), "a shot");
      assert.ok(game.events.some(isReveal), "a reveal");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
});

describe("saved progress", () => {
  test("survives a reload, and a damaged stored file is set aside", async () => {
    const game = await openGame(browser, BASE + "?debug&autoplay&seed=1&level=1&lang=en", {
      viewport: VIEWPORT,
    });
    try {
      // The player tries again after a lost try, so level 1 is won in the end.
      await game.waitForEvent((e) => e.kind === "analytics" && e.name === "FinishLevel" && e.level === 1, 120000);
      // Paused (hidden) before the player wins the next level too.
      await game.setHidden(true);
      await game.waitForEvent((e) => e.kind === "engine" && e.name === "pause");
      await game.waitForStorage();
      const saved = JSON.parse(await game.readDataFile("settings.json"));
      assert.equal(saved.values.Level.int, 2);

      // The player's own saved data never saw that run: a test run keeps its own.
      await game.goto(BASE + "?lang=en");
      await game.waitForEvent((e) => e.kind === "window" && e.name === "主界面");
      assert.equal(await game.page.evaluate(() => Module.dataDirectory), "/data");
      const playerLevel = await game.readDataFile("settings.json").then(
        (t) => JSON.parse(t).values.Level?.int,
        () => undefined
      );
      assert.notEqual(playerLevel, 2, "the test run wrote the player's saved data");

      // Back without the built-in player, in the test runs' store: the game remembers level 2.
      await game.goto(BASE + "?debug&lang=en");
      await game.waitForEvent((e) => e.kind === "window" && e.name === "主界面");
      assert.equal(JSON.parse(await game.readDataFile("settings.json")).values.Level.int, 2);
      await game.waitForFrames(90);
      await game.page.mouse.click(TAP_TO_PLAY.x, TAP_TO_PLAY.y);
      await game.waitForEvent(isStart(2));
      assert.deepEqual(game.errors, []);

      // A damaged file in the browser's storage: set aside, and the game starts afresh.
      // (Hidden first, so that the game writes no settings of its own over it.)
      await game.setHidden(true);
      await game.waitForEvent((e) => e.kind === "engine" && e.name === "pause");
      await game.waitForStorage();
      await game.writeDataFile("settings.json", '{"version": 1, "values": {"Level": {"int"');
      await game.goto(BASE + "?debug&lang=en");
      await game.waitForEvent((e) => e.kind === "window" && e.name === "主界面");
      assert.equal(game.errors.length, 1, `one error line: ${game.errors.join(" | ")}`);
      assert.match(game.errors[0], /settings: .*settings\.json is unreadable.*moved aside/);
      await game.waitForStorage();
      await game.goto(BASE + "?debug&lang=en");
      await game.waitForEvent((e) => e.kind === "window" && e.name === "主界面");
      assert.match(await game.readDataFile("settings.json.corrupt"), /"Level": \{"int"$/);
      assert.deepEqual(game.errors, [], "the damaged file was set aside once, for good");
    } finally {
      await game.close();
    }
  });
});

describe("a hidden tab", () => {
  test("pauses the level and resumes it when shown", async () => {
    const game = await openGame(browser, BASE + "?debug&autoplay&seed=1&level=2&lang=en", {
      viewport: VIEWPORT,
    });
    try {
      await game.waitForEvent(isFire, 30000);
      await game.frameStats();
      await game.setHidden(true);
      await game.waitForEvent((e) => e.kind === "engine" && e.name === "pause");
      const paused = game.events.length;
      await game.frameStats();
      await game.page.waitForTimeout(1500);
      assert.equal((await game.frameStats()).frames, 0, "frames ran while hidden");
      assert.equal(game.events.length, paused, "events while hidden");

      await game.setHidden(false);
      await game.waitForEvent((e) => e.kind === "engine" && e.name === "resume");
      await game.waitForFrames(30);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
});
