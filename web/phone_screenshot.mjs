// The game in the browser at a phone's size (390 x 844 at 3 device pixels per
// CSS pixel, with touch), in play, for the README.
//
//   node web/phone_screenshot.mjs URL OUT.png     (run from tests/web/'s packages)
import { writeFileSync } from "node:fs";

import { launchBrowser, openGame } from "../tests/web/harness.mjs";

const [url, out] = process.argv.slice(2);
if (!url || !out) {
  console.error("usage: phone_screenshot.mjs URL OUT.png");
  process.exit(2);
}
const browser = await launchBrowser();
try {
  const game = await openGame(browser, `${url}?debug&autoplay&seed=1&level=2&lang=en`, {
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    hasTouch: true,
    isMobile: true,
  });
  // In play: a reveal shown, and the level not over yet.
  for (let tries = 0; ; tries++) {
    const seen = game.events.length;
    await game.waitForEvent((e, i) => i >= seen && e.kind === "message" && e.name === "UpdateProgress", 60000);
    await game.page.waitForTimeout(300);
    const shot = await game.page.screenshot();
    if (!game.events.slice(seen).some((e) => e.kind === "autoplay" && e.name === "levelEnd")) {
      writeFileSync(out, shot);
      break;
    }
    if (tries === 5) throw new Error("no moment of play without the level ending");
  }
  if (game.errors.length) throw new Error("console errors: " + game.errors.join(" | "));
} finally {
  await browser.close();
}
