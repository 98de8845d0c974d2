// Drives the game's page in headless chromium over the DevTools protocol, in
// real time (the browser's virtual time never lets its storage finish).
import { execFileSync } from "node:child_process";
import { chromium } from "playwright-core";

function findChromium() {
  if (process.env.BRISKO_CHROMIUM) return process.env.BRISKO_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no chromium on PATH; install it or set BRISKO_CHROMIUM");
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // The sandbox cannot start as root; everyone else keeps it.
    chromiumSandbox: process.getuid?.() !== 0,
    args: [
      "--disable-gpu",
      "--enable-unsafe-swiftshader",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

const EVENT_LINE = /^\{"frame":/;

// Opens the page in a new browser context (its own storage) and collects the
// game's event log lines and the console's errors.
export async function openGame(browser, url, contextOptions = {}) {
  const context = await browser.newContext({ deviceScaleFactor: 1, ...contextOptions });
  const page = await context.newPage();
  const game = {
    page,
    context,
    events: [],
    errors: [],
    logs: [],
    async goto(to) {
      this.events.length = 0;
      this.errors.length = 0;
      await page.goto(to);
    },
    // The first event (already logged or still to come) that satisfies `pred`.
    async waitForEvent(pred, timeout = 20000) {
      const deadline = Date.now() + timeout;
      for (;;) {
        const found = this.events.find(pred);
        if (found) return found;
        if (this.errors.length && this.errors.some((e) => e.startsWith("page error"))) {
          throw new Error("the page failed: " + this.errors.join(" | "));
        }
        if (Date.now() > deadline) {
          const last = this.events.slice(-5).map((e) => JSON.stringify(e)).join("\n  ");
          throw new Error(`no such event after ${timeout} ms; the last ones:\n  ${last}\n` +
            `console: ${this.logs.slice(-10).join("\n  ")}`);
        }
        await page.waitForTimeout(50);
      }
    },
    // Waits for `n` animation frames of the page, one game frame each.
    async waitForFrames(n) {
      await page.evaluate(
        (count) =>
          new Promise((resolve) => {
            let k = 0;
            const step = () => (++k >= count ? resolve() : requestAnimationFrame(step));
            requestAnimationFrame(step);
          }),
        n
      );
    },
    // The game's work per frame since the last call.
    async frameStats() {
      return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._brisko_frame_stats())));
    },
    // Until every write of the saved data has reached the browser's storage.
    async waitForStorage(timeout = 10000) {
      await page.waitForFunction(() => Module.storageCommits > 0 && Module.storageIdle(), null, {
        timeout,
      });
    },
    async readDataFile(name) {
      return page.evaluate(
        (n) => Module.FS.readFile(Module.dataDirectory + "/" + n, { encoding: "utf8" }),
        name
      );
    },
    async writeDataFile(name, text) {
      const before = await page.evaluate(() => Module.storageCommits);
      await page.evaluate(
        ([n, t]) => {
          Module.FS.writeFile(Module.dataDirectory + "/" + n, t);
          Module.persistStorage();
        },
        [name, text]
      );
      await page.waitForFunction((b) => Module.storageCommits > b && Module.storageIdle(), before);
    },
    // Touch events as a phone's screen sends them, one per animation frame
    // (touchStart, touchMove, touchEnd, touchCancel); a touch may span calls.
    async touch(steps) {
      this.cdp ??= await context.newCDPSession(page);
      for (const s of steps) {
        await this.cdp.send("Input.dispatchTouchEvent", {
          type: s.type,
          touchPoints: s.points.map((p) => ({ x: p.x, y: p.y, id: 1 })),
        });
        // Two frames: the browser hands touch moves over with its next frame, and one
        // that has not yet been read would be merged into the move after it.
        await this.waitForFrames(2);
      }
    },
    // A tap with one finger at CSS pixel (x, y).
    async tap(x, y) {
      await this.touch([{ type: "touchStart", points: [{ x, y }] }, { type: "touchEnd", points: [] }]);
    },
    // The page as a hidden (or shown again) browser tab sees it.
    async setHidden(hidden) {
      await page.evaluate((h) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
        Object.defineProperty(document, "visibilityState", {
          configurable: true,
          get: () => (h ? "hidden" : "visible"),
        });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
    },
    async close() {
      await context.close();
    },
  };
  page.on("console", (msg) => {
    const text = msg.text();
    if (msg.type() === "log" && EVENT_LINE.test(text)) {
      try {
        game.events.push(JSON.parse(text));
      } catch {
        game.errors.push("an event line that is not JSON: " + text);
      }
      return;
    }
    game.logs.push(`${msg.type()}: ${text}`);
    if (msg.type() === "error") game.errors.push(text);
  });
  page.on("pageerror", (err) => game.errors.push("page error: " + err.message));
  await page.goto(url);
  return game;
}
