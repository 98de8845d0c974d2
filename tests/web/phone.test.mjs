// The page as a phone's player meets it: 390 x 844 CSS pixels at 3 device
// pixels each, with touch (scripts/test-web.sh sets the environment).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import net from "node:net";
import path from "node:path";

import { launchBrowser, openGame } from "./harness.mjs";

const BASE = process.env.BRISKO_WEB_URL;
const ASSETS = process.env.BRISKO_ASSETS;
if (!BASE || !ASSETS) throw new Error("run these through scripts/test-web.sh");

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// The home screen's "Tap to play", in CSS pixels of the phone.
const TAP_TO_PLAY = { x: 195, y: 610 };
// A page before the game in the tab's history: where leaving the game goes.
const BEFORE = "data:text/html,<title>before the game</title>";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const isWindow = (name, notification) => (e) =>
  e.kind === "window" && e.name === name && (!notification || e.notification === notification);
const isStart = (e) => e.kind === "analytics" && e.name === "StartLevel";
const isFire = (e) => e.kind === "message" && e.name === "Fire";
const HOME = "主界面";
const PAUSE = "暂停界面";
const QUIT = "退出确认";

// The page's pixels (one a CSS pixel), decoded from a screenshot taken earlier.
async function pixels(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    return { width: c.width, height: c.height, data: Array.from(g.getImageData(0, 0, c.width, c.height).data) };
  }, png.toString("base64"));
}

// The centre of the pixels within `area` ({x0, y0, x1, y1}) that `match` takes.
function centroid(shot, area, match) {
  let sx = 0;
  let sy = 0;
  let n = 0;
  for (let y = area.y0; y < area.y1; y++)
    for (let x = area.x0; x < area.x1; x++) {
      const i = (y * shot.width + x) * 4;
      if (match(shot.data[i], shot.data[i + 1], shot.data[i + 2])) {
        sx += x;
        sy += y;
        n++;
      }
    }
  return n ? { x: sx / n, y: sy / n, n } : null;
}
// The ball is drawn warm yellow; the launcher is a light cyan bar.
const ballColour = (r, g, b) => r > 220 && g > 200 && b < 170;
const launcherColour = (r, g, b) => b > 200 && g > 170 && r < 170;

async function startLevel(game) {
  await game.waitForEvent(isWindow(HOME, "showed"));
  await game.tap(TAP_TO_PLAY.x, TAP_TO_PLAY.y);
  await game.waitForEvent(isStart);
  await game.waitForFrames(30);
}

describe("on a phone", () => {
  test("the shot goes where the finger aims, the ball is drawn where it goes, the launcher follows the finger, and a cancelled drag fires nothing", async () => {
    const game = await openGame(browser, BASE + "?lang=en", PHONE);
    try {
      await startLevel(game);
      // Screenshots first, read once the level's moments are past.
      const screenshot = () => game.page.screenshot({ scale: "css" });
      const shot0 = await pixels(game.page, await screenshot());
      // The ball waits on the launcher in the lower half of the playfield.
      const ball = centroid(shot0, { x0: 0, y0: 422, x1: 390, y1: 760 }, ballColour);
      assert.ok(ball && ball.n >= 20, "no ball drawn on the launcher");

      // A drag that the system takes over fires nothing, and asks nothing of the browser.
      await game.touch([
        { type: "touchStart", points: [{ x: 195, y: 600 }] },
        { type: "touchMove", points: [{ x: 240, y: 500 }] },
        { type: "touchMove", points: [{ x: 300, y: 380 }] },
        { type: "touchCancel", points: [] },
      ]);
      await game.waitForFrames(30);
      assert.equal(game.events.filter(isFire).length, 0, "a cancelled drag fired");
      assert.deepEqual(game.logs.filter((l) => /touchcancel/i.test(l)), []);

      // The aim follows the finger: the shot's direction is from the ball to it.
      const aim = { x: 120, y: 330 };
      const steps = [];
      for (let i = 0; i <= 6; i++)
        steps.push({ x: 195 + ((aim.x - 195) * i) / 6, y: 600 + ((aim.y - 600) * i) / 6 });
      const seen = game.events.length;
      await game.touch([
        { type: "touchStart", points: [steps[0]] },
        ...steps.slice(1).map((p) => ({ type: "touchMove", points: [p] })),
        { type: "touchEnd", points: [] },
      ]);
      const fire = await game.waitForEvent((e, i) => i >= seen && isFire(e));
      const [[dx, dy]] = fire.args;
      const ex = aim.x - ball.x;
      const ey = ball.y - aim.y;
      const angle = (Math.atan2(dy, dx) - Math.atan2(ey, ex)) * (180 / Math.PI);
      assert.ok(Math.abs(angle) < 2, `the shot (${dx}, ${dy}) is ${angle.toFixed(1)} degrees off the finger`);

      await game.waitForFrames(4);
      const flight = await screenshot();
      // After the shot a drag moves the launcher one and a half times the finger's
      // way from where the drag began (6 px on, past the threshold).
      await game.touch([
        { type: "touchStart", points: [{ x: 195, y: 600 }] },
        ...[201, 211, 221, 231].map((x) => ({ type: "touchMove", points: [{ x, y: 600 }] })),
        { type: "touchEnd", points: [] },
      ]);
      await game.waitForFrames(4);
      const moved = await screenshot();

      // On screen the ball leaves the launcher along the shot's direction.
      const shot1 = await pixels(game.page, flight);
      const flying = centroid(shot1, { x0: 0, y0: 120, x1: 390, y1: Math.floor(ball.y) - 8 }, ballColour);
      assert.ok(flying, "no ball drawn in flight");
      const along = (flying.x - ball.x) * dx + (ball.y - flying.y) * dy;
      const off = Math.abs((flying.x - ball.x) * dy - (ball.y - flying.y) * dx);
      assert.ok(along > 15, `the ball is drawn ${along.toFixed(0)} px along its shot`);
      assert.ok(off < 8, `the ball is drawn ${off.toFixed(0)} px off its shot`);

      const bar = { x0: 0, y0: Math.floor(ball.y), x1: 390, y1: Math.floor(ball.y) + 20 };
      const from = centroid(shot1, bar, launcherColour);
      const to = centroid(await pixels(game.page, moved), bar, launcherColour);
      assert.ok(from && to, `no launcher drawn near the ball at ${JSON.stringify(ball)}: ${JSON.stringify([from, to])}`);
      assert.ok(Math.abs(to.x - from.x - 45) < 6, `the launcher moved ${(to.x - from.x).toFixed(1)} px for 30 (45 expected)`);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  test("back pauses a level and never leaves it; on the home screen it asks, and only quitting leaves", async () => {
    const game = await openGame(browser, BEFORE, PHONE);
    try {
      await game.goto(BASE + "?lang=en");
      await startLevel(game);
      const url = game.page.url();
      // The browser's back button: one step back in the tab's history.
      const back = async () => {
        const seen = game.events.length;
        await game.page.goBack({ waitUntil: "commit" });
        const e = await game.waitForEvent((e, i) => i >= seen && e.kind === "input" && e.name === "back");
        return [e.window, e.done];
      };
      // The window's next notification after event `seen`.
      const next = (seen, name, notification) =>
        game.waitForEvent((e, i) => i >= seen && isWindow(name, notification)(e));

      // Back, back, back: paused, resumed, paused again, and the level stays.
      let seen = game.events.length;
      assert.deepEqual(await back(), ["qzt-游戏中", true]);
      await next(seen, PAUSE, "showed");
      seen = game.events.length;
      assert.deepEqual(await back(), [PAUSE, true]);
      await next(seen, PAUSE, "closed");
      seen = game.events.length;
      assert.deepEqual(await back(), ["qzt-游戏中", true]);
      await next(seen, PAUSE, "showed");
      assert.equal(game.page.url(), url, "back left the game");

      // On the home screen (the page loaded again) back asks first; back again stays.
      await game.page.reload();
      game.events.length = 0;
      await game.waitForEvent(isWindow(HOME, "showed"));
      seen = game.events.length;
      assert.deepEqual(await back(), [HOME, true]);
      await next(seen, QUIT, "showed");
      seen = game.events.length;
      assert.deepEqual(await back(), [QUIT, true]);
      await next(seen, QUIT, "closed");
      assert.equal(game.page.url(), url, "back left the game");

      // Quitting leaves for the page before the game.
      seen = game.events.length;
      await back();
      await next(seen, QUIT, "showed");
      // The card's quit control, right of the middle in its lower part (canvas
      // units: 1080 across the phone's width).
      const unit = 390 / 1080;
      await game.tap(195 + 175 * unit, 422 + 185 * unit);
      await game.page.waitForURL(BEFORE, { timeout: 10000 });
      assert.ok(game.events.some((e) => e.kind === "app" && e.name === "quit"));
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
});
