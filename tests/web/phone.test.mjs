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
      await game.touch([{ type: "touchStart", points: [{ x: 195 + 175 * unit, y: 422 + 185 * unit }] }]);
      // The release leaves the page: no frame of it to wait for.
      await game.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await game.page.waitForURL(BEFORE, { timeout: 10000 });
      assert.ok(game.events.some((e) => e.kind === "app" && e.name === "quit"));
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  test("sideways a card asks to turn the phone while the game waits paused; full screen is asked for once; sound stops while hidden", async () => {
    const game = await openGame(browser, BASE + "?lang=en", PHONE);
    try {
      await game.page.evaluate(() => {
        window.fullScreenAsks = 0;
        document.documentElement.requestFullscreen = () => {
          window.fullScreenAsks++;
          return Promise.reject(new Error("not in a test"));
        };
      });
      await startLevel(game);
      const turn = game.page.locator("#turn");
      assert.equal(await turn.isVisible(), false);

      // Sideways: the card, and the level pauses under it; upright again: it waits for the player.
      let seen = game.events.length;
      await game.page.setViewportSize({ width: 844, height: 390 });
      await turn.waitFor({ state: "visible" });
      assert.match(await turn.innerText(), /Turn your phone upright/);
      const size = await turn.evaluate((el) => parseFloat(getComputedStyle(el).fontSize));
      assert.ok(size >= 14, `the card's text is ${size} px`);
      await game.waitForEvent((e, i) => i >= seen && e.kind === "engine" && e.name === "pause");
      await game.waitForEvent((e, i) => i >= seen && isWindow(PAUSE, "showed")(e));
      seen = game.events.length;
      await game.page.setViewportSize(PHONE.viewport);
      await turn.waitFor({ state: "hidden" });
      await game.waitForEvent((e, i) => i >= seen && e.kind === "engine" && e.name === "resume");

      // Full screen: asked on the first tap only, also after the player left it.
      await game.tap(20, 800);
      await game.tap(20, 800);
      assert.equal(await game.page.evaluate(() => window.fullScreenAsks), 1);

      // A hidden tab holds the sound (running since the first tap) and gives it back.
      const audio = () => game.page.evaluate(() => Module.SDL2.audioContext.state);
      assert.equal(await audio(), "running");
      await game.setHidden(true);
      await game.page.waitForFunction(() => Module.SDL2.audioContext.state === "suspended");
      await game.setHidden(false);
      await game.page.waitForFunction(() => Module.SDL2.audioContext.state === "running");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  test("frames that fall short shrink the backing store once, and touch still lands where it should", async () => {
    const context = await browser.newContext(PHONE);
    // The page's frames seem to come three times slower than they do; the game's
    // own clock is its own.
    await context.addInitScript(() => {
      const raf = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (cb) => raf((t) => cb(t * 3));
    });
    try {
      const page = await context.newPage();
      const events = [];
      page.on("console", (m) => m.text().startsWith('{"frame"') && events.push(JSON.parse(m.text())));
      await page.goto(BASE + "?lang=en");
      const full = await page.evaluate(() => Module.pixelRatio());
      await page.waitForFunction((r) => Module.pixelRatio() < r, full, { timeout: 30000 });
      const low = await page.evaluate(() => Module.pixelRatio());
      assert.ok(low < full && low >= 1, `the ratio went from ${full} to ${low}`);
      await page.waitForFunction((r) => Module.canvas.width === Math.floor(390 * r), low);
      await page.waitForTimeout(3000);
      assert.equal(await page.evaluate(() => Module.pixelRatio()), low, "it stepped down only once");
      for (let i = 0; i < 100 && !events.some(isWindow(HOME, "showed")); i++) await page.waitForTimeout(100);
      const cdp = await context.newCDPSession(page);
      for (const type of ["touchStart", "touchEnd"])
        await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ ...TAP_TO_PLAY, id: 1 }] });
      for (let i = 0; i < 100 && !events.some(isStart); i++) await page.waitForTimeout(100);
      assert.ok(events.some(isStart), "the tap on the smaller canvas started no level");
    } finally {
      await context.close();
    }
  });

  test("test options need debug in the address", async () => {
    const game = await openGame(browser, BASE + "?level=60&balls=241&autoplay&lang=en", PHONE);
    try {
      await game.waitForEvent(isWindow(HOME, "showed"));
      await game.waitForFrames(60);
      assert.equal(game.events.filter(isStart).length, 0, "a level started by itself");
      const args = await game.page.evaluate(() => Module.arguments);
      assert.ok(!args.some((a) => /^--(level|balls|autoplay)$/.test(a)), args.join(" "));
      assert.ok(args.includes("--lang"), "the language is the player's to choose");
      assert.equal(await game.page.evaluate(() => Module.dataDirectory), "/data");

      await game.goto(BASE + "?debug&level=60&lang=en");
      await game.waitForEvent((e) => isStart(e) && e.level === 60);
      assert.equal(await game.page.evaluate(() => Module.dataDirectory), "/data-debug");
    } finally {
      await game.close();
    }
  });
});

// A loopback port in front of the page's server that counts the bytes it
// sends the browser, and that can be shut as a network that went away.
async function countingProxy(target) {
  const to = new URL(target);
  const sockets = new Set();
  const proxy = { bytes: 0 };
  const server = net.createServer((client) => {
    const upstream = net.connect(Number(to.port), to.hostname);
    sockets.add(client).add(upstream);
    client.pipe(upstream);
    upstream.on("data", (chunk) => {
      proxy.bytes += chunk.length;
      client.write(chunk);
    });
    upstream.on("end", () => client.end());
    for (const s of [client, upstream]) s.on("error", () => {}).on("close", () => sockets.delete(s));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  proxy.url = `http://127.0.0.1:${server.address().port}/`;
  proxy.close = () =>
    new Promise((resolve) => {
      for (const s of sockets) s.destroy();
      server.close(resolve);
    });
  return proxy;
}

describe("installed and offline", () => {
  test("a second visit downloads almost nothing, and the game starts with the network gone", async (t) => {
    const proxy = await countingProxy(BASE);
    const context = await browser.newContext(PHONE);
    try {
      const page = await context.newPage();
      const events = [];
      page.on("console", (m) => m.text().startsWith('{"frame"') && events.push(JSON.parse(m.text())));
      await page.goto(proxy.url + "?lang=en");
      // The worker is active once it keeps every file.
      await page.evaluate(() =>
        Promise.race([
          navigator.serviceWorker.ready,
          new Promise((_, reject) => setTimeout(() => reject(new Error("no service worker")), 60000)),
        ])
      );
      const first = proxy.bytes;
      assert.ok(first > 3e6, `the first visit downloaded only ${first} bytes`);

      // The game has started (its scene) and shows its home screen.
      const started = async () => {
        events.length = 0;
        for (let i = 0; i < 300; i++) {
          const scene = events.findIndex((e) => e.kind === "scene");
          if (scene >= 0 && events.slice(scene).some(isWindow(HOME, "showed"))) return true;
          await page.waitForTimeout(100);
        }
        return false;
      };
      proxy.bytes = 0;
      const second = started();
      await page.goto(proxy.url + "?lang=en");
      assert.ok(await second, "the second visit started no game");
      t.diagnostic(`downloaded: ${first} bytes on the first visit, ${proxy.bytes} on the second`);
      assert.ok(proxy.bytes < 100e3, `the second visit downloaded ${proxy.bytes} bytes`);

      await proxy.close();
      await context.setOffline(true);
      const offline = started();
      await page.reload();
      assert.ok(await offline, "no game with the network gone");
    } finally {
      await context.close();
      await proxy.close();
    }
  });

  test("the manifest names the app, its colours and its icons, and the icons are what they say", async () => {
    const context = await browser.newContext(PHONE);
    try {
      const page = await context.newPage();
      await page.goto(BASE + "?lang=en");
      const links = await page.evaluate(() =>
        Object.fromEntries(
          ["manifest", "apple-touch-icon", "icon"].map((rel) => [rel, document.querySelector(`link[rel="${rel}"]`).href])
        )
      );
      const response = await page.request.get(links.manifest);
      assert.equal(response.headers()["content-type"], "application/manifest+json");
      const manifest = await response.json();
      assert.equal(manifest.name, "Brisko");
      assert.ok(manifest.short_name && manifest.short_name.length <= 12);
      assert.equal(manifest.display, "standalone");
      assert.equal(manifest.orientation, "portrait");
      for (const key of ["theme_color", "background_color"]) assert.match(manifest[key], /^#[0-9A-Fa-f]{6}$/);
      const theme = await page.evaluate(() => document.querySelector('meta[name="theme-color"]').content);
      assert.equal(theme, manifest.theme_color);

      // Each icon decodes at its stated size, and the game's art is in it (not one flat colour).
      const icons = manifest.icons.map((i) => ({ ...i, src: new URL(i.src, links.manifest).href }));
      icons.push({ src: links["apple-touch-icon"], sizes: "180x180", purpose: "any" });
      icons.push({ src: links.icon, sizes: "16x16 32x32 48x48", purpose: "any" });
      for (const purpose of ["any", "maskable"])
        for (const size of ["192x192", "512x512"].slice(purpose === "maskable" ? 1 : 0))
          assert.ok(icons.some((i) => i.sizes === size && i.purpose.split(" ").includes(purpose)), `${purpose} ${size}`);
      for (const icon of icons) {
        const look = await page.evaluate(async (src) => {
          const img = new Image();
          img.src = src;
          await img.decode();
          const c = document.createElement("canvas");
          c.width = img.naturalWidth;
          c.height = img.naturalHeight;
          const g = c.getContext("2d");
          g.drawImage(img, 0, 0);
          const d = g.getImageData(0, 0, c.width, c.height).data;
          const colours = new Set();
          for (let i = 0; i < d.length; i += 4) if (d[i + 3] > 200) colours.add((d[i] >> 5) * 64 + (d[i + 1] >> 5) * 8 + (d[i + 2] >> 5));
          // A maskable icon fills its square: the corners are opaque.
          return { w: c.width, h: c.height, colours: colours.size, corner: d[3] };
        }, icon.src);
        const sizes = icon.sizes.split(" ");
        assert.ok(sizes.includes(`${look.w}x${look.h}`), `${icon.src} is ${look.w}x${look.h}, not ${icon.sizes}`);
        assert.ok(look.colours >= 5, `${icon.src} has ${look.colours} colours`);
        if (icon.purpose === "maskable") assert.equal(look.corner, 255, "a maskable icon fills its square");
      }
    } finally {
      await context.close();
    }
  });

  test("every control takes a touch of 48 CSS pixels on a phone 390 pixels wide", () => {
    // Canvas units: 1080 across the phone's width.
    const unit = 390 / 1080;
    const small = [];
    const walk = (node, where) => {
      const comps = node.components ?? [];
      const size = comps.find((c) => c.type === "RectTransform")?.sizeDelta;
      const takesPresses = comps.some((c) => c.type === "Button");
      if (takesPresses && size && size[0] > 0 && size[1] > 0) {
        const area = (node.children ?? []).find((c) => c.name === "TouchArea");
        const grow = area?.components.find((c) => c.type === "RectTransform").sizeDelta ?? [0, 0];
        const [w, h] = [size[0] + grow[0], size[1] + grow[1]].map((v) => v * unit);
        if (w < 48 || h < 48) small.push(`${where}: ${w.toFixed(0)} x ${h.toFixed(0)} px`);
      }
      for (const child of node.children ?? []) walk(child, `${where}/${child.name}`);
    };
    const dir = path.join(ASSETS, "_UI");
    for (const file of readdirSync(dir).filter((f) => f.endsWith(".json"))) {
      const template = JSON.parse(readFileSync(path.join(dir, file), "utf8"));
      walk(template.root, file.replace(/\.json$/, ""));
    }
    assert.deepEqual(small, []);
  });

  test("the hint's close control takes a touch beside its drawn circle", async () => {
    const game = await openGame(browser, BASE + "?lang=en", PHONE);
    try {
      await startLevel(game);
      await game.waitForEvent((e) => e.kind === "hint" && e.name === "Aim");
      await game.waitForFrames(20);
      // The close control is the grey circle at the right end of the hint's card.
      const shot = await pixels(game.page, await game.page.screenshot({ scale: "css" }));
      const grey = (r, g, b) => Math.abs(r - 0x8e) < 14 && Math.abs(g - 0x96) < 14 && Math.abs(b - 0xa8) < 14;
      const close = centroid(shot, { x0: 260, y0: 600, x1: 390, y1: 844 }, grey);
      assert.ok(close && close.n > 200, "no close control drawn");
      // 21 px above its middle: outside the circle of 33 px, inside the touch of 48.
      await game.tap(close.x, close.y - 21);
      await game.waitForEvent((e) => e.kind === "hint" && e.name === "done");
    } finally {
      await game.close();
    }
  });
});
