// The game's work per frame in the browser (headless chromium), on a level
// played by the built-in player: mean, 95th percentile and worst per interval.
//
//   node bench/web/frame_time.mjs URL [LEVEL] [SECONDS]
// URL is the served page (scripts/web.sh); run from tests/web/ or with its
// node_modules on NODE_PATH.
import { launchBrowser, openGame } from "../../tests/web/harness.mjs";

const [url, level = "109", seconds = "30"] = process.argv.slice(2);
if (!url) {
  console.error("usage: frame_time.mjs URL [LEVEL] [SECONDS]");
  process.exit(2);
}
const browser = await launchBrowser();
try {
  const game = await openGame(browser, `${url}?autoplay&seed=1&level=${level}&lang=en`, {
    viewport: { width: 540, height: 960 },
  });
  await game.waitForEvent((e) => e.kind === "analytics" && e.name === "StartLevel", 60000);
  await game.frameStats();
  const rows = [];
  const end = Date.now() + Number(seconds) * 1000;
  while (Date.now() < end) {
    await game.page.waitForTimeout(2000);
    const s = await game.frameStats();
    const fires = game.events.filter((e) => e.kind === "message" && e.name === "Fire").length;
    rows.push({ ...s, fires });
    console.log(JSON.stringify(rows.at(-1)));
  }
  const ends = game.events.filter((e) => e.kind === "autoplay" && e.name === "levelEnd");
  const all = rows.filter((r) => r.frames > 0);
  const frames = all.reduce((n, r) => n + r.frames, 0);
  const mean = all.reduce((n, r) => n + r.mean * r.frames, 0) / frames;
  console.log(JSON.stringify({ level: Number(level), frames, mean: +mean.toFixed(3),
    worstP95: Math.max(...all.map((r) => r.p95)), max: Math.max(...all.map((r) => r.max)),
    levelEnds: ends.map((e) => ({ result: e.result, peakBalls: e.peakBalls })) }));
  await game.close();
} finally {
  await browser.close();
}
