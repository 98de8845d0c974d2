// The player's own pictures in the page: the My picture control and its file
// picker, a drop on the canvas, and what the game makes of them
// (scripts/test-web.sh sets the environment).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";

import { launchBrowser, openGame } from "./harness.mjs";

const BASE = process.env.BRISKO_WEB_URL;
if (!BASE) throw new Error("run these through scripts/test-web.sh");

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const WIDE = { viewport: { width: 1366, height: 768 } };
const DESK = { viewport: { width: 540, height: 960 } };
const HOME = "主界面";
const PLAYING = "qzt-游戏中";
const DROP_DIR = "/tmp/brisko-pictures";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const isWindow = (name, notification) => (e) =>
  e.kind === "window" && e.name === name && (!notification || e.notification === notification);
const isPicture = (name) => (e) => e.kind === "picture" && e.name === name;

async function homeShown(game) {
  await game.waitForEvent(isWindow(HOME, "showed"));
  await game.waitForFrames(60);
}

// The page's pixels (one a CSS pixel), decoded in the page.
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

async function controlBox(page) {
  return page.evaluate(() => {
    const c = document.getElementById("picture");
    if (c.hidden) return null;
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, text: c.innerText.trim() };
  });
}

// The pictures of these tests. A disc of one colour (one reveal group, so one
// hit shows it all); a photograph-like PNG drawn in the page (a sky, a sun,
// hills, grain); a file that is no picture at all.
const DISC_RGB = [0xe5, 0x39, 0x35];
const DISC_SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">' +
  '<circle cx="100" cy="100" r="96" fill="#E53935"/></svg>';

// A file as the page would get it from the player, as base64 (a PNG is drawn
// in the page, which has the encoder).
async function pictureBytes(page, kind) {
  if (kind === "disc") return Buffer.from(DISC_SVG).toString("base64");
  if (kind === "not-a-picture") return Buffer.from("Shopping: eggs, milk, bread.\n").toString("base64");
  return page.evaluate(async () => {
    const c = new OffscreenCanvas(640, 480);
    const g = c.getContext("2d");
    const sky = g.createLinearGradient(0, 0, 0, 300);
    sky.addColorStop(0, "#3d7fd6");
    sky.addColorStop(1, "#a9d3f5");
    g.fillStyle = sky;
    g.fillRect(0, 0, 640, 300);
    g.fillStyle = "#ffd23f";
    g.beginPath();
    g.arc(480, 110, 60, 0, Math.PI * 2);
    g.fill();
    g.fillStyle = "#3f9b3a";
    g.beginPath();
    g.moveTo(0, 480);
    g.lineTo(0, 260);
    g.bezierCurveTo(160, 180, 320, 340, 640, 240);
    g.lineTo(640, 480);
    g.fill();
    g.fillStyle = "#2b6e28";
    g.beginPath();
    g.moveTo(0, 480);
    g.bezierCurveTo(200, 330, 420, 420, 640, 360);
    g.lineTo(640, 480);
    g.fill();
    // Grain, as a camera's: a fixed pattern, so every run is the same picture.
    const img = g.getImageData(0, 0, 640, 480);
    let seed = 7;
    for (let i = 0; i < img.data.length; i += 4) {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      const n = (seed % 21) - 10;
      for (let k = 0; k < 3; k++) img.data[i + k] = Math.max(0, Math.min(255, img.data[i + k] + n));
    }
    g.putImageData(img, 0, 0);
    const blob = await c.convertToBlob({ type: "image/png" });
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let s = "";
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(s);
  });
}

// Files dropped on the canvas as a browser delivers them: enter, over, drop.
async function dropOnCanvas(page, files) {
  await page.evaluate((list) => {
    const dt = new DataTransfer();
    for (const f of list) {
      const bytes = Uint8Array.from(atob(f.b64), (ch) => ch.charCodeAt(0));
      dt.items.add(new File([bytes], f.name, { type: f.type }));
    }
    const canvas = document.getElementById("canvas");
    const r = canvas.getBoundingClientRect();
    const at = { clientX: r.x + r.width / 2, clientY: r.y + r.height / 2 };
    for (const type of ["dragenter", "dragover", "drop"])
      canvas.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true, ...at }));
  }, files);
}

// A file through the control's file picker, as the browser's chooser gives it.
async function pickWithControl(page, file) {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.locator("#picture").click()]);
  assert.equal(chooser.isMultiple(), false);
  await chooser.setFiles({ name: file.name, mimeType: file.type, buffer: Buffer.from(file.b64, "base64") });
}

async function dropFolder(page) {
  return page.evaluate((dir) => {
    const list = (d) => Module.FS.readdir(d).filter((n) => n !== "." && n !== "..");
    try {
      return list(dir).map((d) => list(dir + "/" + d).map((n) => d + "/" + n)).flat();
    } catch {
      return [];
    }
  }, DROP_DIR);
}

describe("the My picture control", () => {
  test("speaks the game's language, takes a 48-pixel touch, covers nothing of the game on a phone, stands beside it on a wide window, and keeps off a level in play", async () => {
    const phone = await openGame(browser, BASE + "?lang=en", PHONE);
    try {
      await homeShown(phone);
      const box = await controlBox(phone.page);
      assert.ok(box, "no control on the home screen");
      assert.equal(box.text, "My picture");
      assert.ok(box.width >= 48 && box.height >= 48, `the control is ${box.width} x ${box.height}`);
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 390 && box.y + box.height <= 844);
      // Under it (and a margin around it) the home screen draws only its ground.
      await phone.page.evaluate(() => (document.getElementById("picture").style.visibility = "hidden"));
      const shot = await pixels(phone.page, await phone.page.screenshot({ scale: "css" }));
      await phone.page.evaluate(() => (document.getElementById("picture").style.visibility = ""));
      const ground = [0x1f, 0x2a, 0x50];
      let drawn = 0;
      for (let y = Math.floor(box.y) - 8; y < box.y + box.height + 8; y++)
        for (let x = Math.floor(box.x) - 8; x < box.x + box.width + 8; x++) {
          const i = (y * shot.width + x) * 4;
          if ([0, 1, 2].some((k) => Math.abs(shot.data[i + k] - ground[k]) > 24)) drawn++;
        }
      assert.equal(drawn, 0, `${drawn} pixels of the game under the control`);

      // A level in play: the control is out of the way.
      await phone.tap(195, 610);
      await phone.waitForEvent(isWindow(PLAYING, "showed"));
      assert.equal(await controlBox(phone.page), null, "the control stands over a level");
      assert.deepEqual(phone.errors, []);
    } finally {
      await phone.close();
    }

    const wide = await openGame(browser, BASE + "?lang=cn", WIDE);
    try {
      await homeShown(wide);
      const canvas = await wide.page.locator("#canvas").boundingBox();
      const check = async () => {
        const box = await controlBox(wide.page);
        assert.ok(box, "no control beside the game");
        assert.equal(box.text, "我的图片");
        assert.ok(box.x >= canvas.x + canvas.width && box.x + box.width <= 1366, `the control at ${box.x}`);
      };
      await check();
      await wide.page.mouse.click(canvas.x + canvas.width / 2, canvas.y + canvas.height * 0.69);
      await wide.waitForEvent(isWindow(PLAYING, "showed"));
      await check();
      assert.deepEqual(wide.errors, []);
    } finally {
      await wide.close();
    }
  });
});

// Pixels of the playfield that `match` takes, in a screenshot of the page.
function count(shot, area, match) {
  let n = 0;
  for (let y = area.y0; y < area.y1; y++)
    for (let x = area.x0; x < area.x1; x++) {
      const i = (y * shot.width + x) * 4;
      if (match(shot.data[i], shot.data[i + 1], shot.data[i + 2])) n++;
    }
  return n;
}
// The playfield of the 540 x 960 page, below the bar and above the launcher.
const FIELD = { x0: 10, y0: 150, x1: 530, y1: 800 };
const red = (r, g, b) => r > 170 && g < 110 && b < 110;
const green = (r, g, b) => g > r + 40 && g > b + 30;

async function storedPictures(page) {
  return page.evaluate(() => {
    try {
      return Module.FS.readdir(Module.dataDirectory + "/pictures").filter((n) => /\.json$/.test(n)).sort();
    } catch {
      return [];
    }
  });
}

describe("a picture handed to the game", () => {
  test("picked with the control or dropped on the canvas it becomes a level that shows it; a bad file is refused with its message; the pictures stay after a reload, also offline", async () => {
    const game = await openGame(browser, BASE + "?lang=en", DESK);
    try {
      const cases = [
        { how: "picker", kind: "disc", name: "Red disc.svg", type: "image/svg+xml", colour: red },
        { how: "drop", kind: "photo", name: "meadow.png", type: "image/png", colour: green },
        {
          how: "drop",
          kind: "not-a-picture",
          name: "notes.svg",
          type: "image/svg+xml",
          error: "not_an_image",
          text: "This file is not a picture the game can read (SVG, PNG or JPEG).",
        },
      ];
      let kept = 0;
      for (const c of cases) {
        await game.goto(BASE + "?lang=en");
        await homeShown(game);
        const file = { name: c.name, type: c.type, b64: await pictureBytes(game.page, c.kind) };
        if (c.how === "picker") await pickWithControl(game.page, file);
        else await dropOnCanvas(game.page, [file]);
        const answer = await game.waitForEvent(
          (e) => e.kind === "picture" && e.name !== "progress" && e.file === c.name,
        );
        const where = `${c.how} ${c.name}`;
        if (c.error) {
          assert.equal(answer.name, "refused", where);
          assert.equal(answer.error, c.error, where);
          assert.equal(answer.text, c.text, where);
          // The game plays on where it was, and keeps nothing of the file.
          await game.waitForFrames(30);
          assert.ok(!game.events.some(isWindow(PLAYING, "showed")), `${where} started a level`);
        } else {
          assert.equal(answer.name, "imported", where);
          // The page stands still while the game compiles: the card saying so came first.
          assert.ok(
            game.events.some((e) => e.kind === "picture" && e.name === "progress" && e.file === c.name),
            `${where}: no card before the compile`,
          );
          assert.ok(answer.pieces > 0 && answer.groups > 0 && answer.ms >= 0, JSON.stringify(answer));
          kept++;
          await game.waitForEvent(isWindow(PLAYING, "showed"));
          await game.waitForFrames(60);
          const before = await pixels(game.page, await game.page.screenshot());
          assert.equal(count(before, FIELD, c.colour), 0, `${where}: shown before any reveal`);
          // A shot straight up from the launcher meets the picture, fitted in the middle.
          const m = game.page.mouse;
          await m.move(270, 800);
          await m.down();
          await m.move(270, 600, { steps: 6 });
          await game.waitForFrames(5);
          await m.up();
          const fired = game.events.length;
          await game.waitForEvent((e, i) => i >= fired && e.kind === "message" && e.name === "UpdateProgress");
          await game.waitForFrames(20);
          const shown = await pixels(game.page, await game.page.screenshot());
          const n = count(shown, FIELD, c.colour);
          assert.ok(n > 400, `${where}: ${n} pixels of the picture's colour after a reveal`);
        }
        assert.deepEqual(await storedPictures(game.page), kept ? [...Array(kept).keys()].map((k) => `picture-000${k + 1}.json`) : []);
        // The page's copy is gone once the game has answered for it.
        assert.deepEqual(await dropFolder(game.page), [], where);
        assert.deepEqual(game.errors, [], where);
        if (!c.error) await game.waitForStorage();
      }

      // The pictures are the player's, in the browser's storage: kept across a
      // reload and with the network gone, and never among the files the
      // service worker keeps.
      await game.page.evaluate(() => navigator.serviceWorker.ready);
      await game.goto(BASE + "?lang=en");
      await homeShown(game);
      assert.equal((await storedPictures(game.page)).length, 2);
      await game.context.setOffline(true);
      try {
        await game.goto(BASE + "?lang=en");
        await homeShown(game);
        assert.equal((await storedPictures(game.page)).length, 2);
      } finally {
        await game.context.setOffline(false);
      }
      const cached = await game.page.evaluate(async () => {
        const urls = [];
        for (const name of await caches.keys())
          for (const r of await (await caches.open(name)).keys()) urls.push(r.url);
        return urls;
      });
      assert.ok(cached.length > 5, "the service worker keeps the game's files");
      assert.deepEqual(cached.filter((u) => /disc|meadow|notes|picture-/i.test(decodeURIComponent(u))), []);
    } finally {
      await game.close();
    }
  });

  test("a file over the compiler's bound is refused in the page before it is read; a name never steers where a file goes; files dropped together go in turn", async () => {
    const game = await openGame(browser, BASE + "?lang=en", DESK);
    try {
      await homeShown(game);
      const most = await game.page.evaluate(() => Module._brisko_max_picture_bytes());
      assert.equal(most, 64 * 1048576);
      const read = await game.page.evaluate((size) => {
        let reads = 0;
        for (const kind of [Blob, File]) {
          for (const how of ["arrayBuffer", "text", "stream"]) {
            const was = kind.prototype[how];
            kind.prototype[how] = function (...args) {
              reads++;
              return was.apply(this, args);
            };
          }
        }
        window.pictureReads = () => reads;
        // One byte over: the page never needs the bytes to refuse it.
        const big = new File([new Uint8Array(size + 1)], "huge.png", { type: "image/png" });
        const dt = new DataTransfer();
        dt.items.add(big);
        document.getElementById("canvas").dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
        return reads;
      }, most);
      const notice = game.page.locator("#notice");
      await notice.waitFor({ state: "visible" });
      assert.equal(await notice.innerText(), "This picture file is too large: 64.1 MB. The game takes pictures of up to 64 MB.");
      assert.equal(read, 0);
      assert.equal(await game.page.evaluate(() => window.pictureReads()), 0, "the page read the file");
      await game.waitForFrames(30);
      assert.ok(!game.events.some((e) => e.kind === "picture"), "the game was handed the file");

      // Folders and control characters in a name are no part of where it goes:
      // the page writes into its own folder, and the game hears only the name.
      // A second file dropped with it goes after it.
      await game.page.evaluate(() => {
        window.pageWrites = [];
        const write = Module.FS.writeFile;
        Module.FS.writeFile = (path, ...rest) => {
          window.pageWrites.push(path);
          return write(path, ...rest);
        };
      });
      const disc = await pictureBytes(game.page, "disc");
      const notes = await pictureBytes(game.page, "not-a-picture");
      await dropOnCanvas(game.page, [
        { name: "../../data/settings.json\u0007", type: "image/svg+xml", b64: notes },
        { name: "..", type: "image/svg+xml", b64: disc },
      ]);
      const second = await game.waitForEvent(isPicture("imported"));
      const answers = game.events.filter((e) => e.kind === "picture").map((e) => [e.name, e.file]);
      // Each in turn: its card, then its answer, before the next one starts.
      assert.deepEqual(answers, [
        ["progress", "settings.json"],
        ["refused", "settings.json"],
        ["progress", "picture"],
        ["imported", "picture"],
      ]);
      assert.equal(second.file, "picture");
      assert.deepEqual(await game.page.evaluate(() => window.pageWrites), [
        DROP_DIR + "/1/settings.json",
        DROP_DIR + "/2/picture",
      ]);
      assert.deepEqual(await dropFolder(game.page), []);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
});
