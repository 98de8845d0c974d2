// The game's work per frame in the browser (headless chromium): one level,
// from its start until it is won or lost (or the time is up), played by the
// built-in player, optionally with many balls in play from the start.
//
//   node bench/web/frame_time.mjs URL [LEVEL] [BALLS] [SECONDS] [RUNS]
// URL is the served page (scripts/web.sh); run it from tests/web/ (its packages).
// Prints one line per run and their summary: frames measured, the mean, the
// median of the 95th percentiles of quarter-second windows, and the worst frame.
import { launchBrowser, openGame } from "../../tests/web/harness.mjs";

const [url, level = "109", balls = "0", seconds = "20", runs = "3"] = process.argv.slice(2);
if (!url) {
  console.error("usage: frame_time.mjs URL [LEVEL] [BALLS] [SECONDS] [RUNS]");
  process.exit(2);
}
const query = `?debug&autoplay&seed=1&level=${level}&lang=en` + (Number(balls) > 0 ? `&balls=${balls}` : "");
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const browser = await launchBrowser();
const results = [];
try {
  for (let r = 0; r < Number(runs); r++) {
    const game = await openGame(browser, url + query, { viewport: { width: 540, height: 960 } });
    await game.waitForEvent((e) => e.kind === "analytics" && e.name === "StartLevel", 60000);
    await game.frameStats();
    const over = () => game.events.some((e) => e.kind === "autoplay" && e.name === "levelEnd");
    const windows = [];
    const end = Date.now() + Number(seconds) * 1000;
    while (!over() && Date.now() < end) {
      await game.page.waitForTimeout(250);
      windows.push(await game.frameStats());
    }
    if (over()) windows.pop(); // the window with the end of the level in it
    const measured = windows.filter((w) => w.frames > 0);
    const frames = measured.reduce((n, w) => n + w.frames, 0);
    const result = {
      frames,
      mean: +(measured.reduce((n, w) => n + w.mean * w.frames, 0) / frames).toFixed(2),
      p95: median(measured.map((w) => w.p95)),
      max: Math.max(...measured.map((w) => w.max)),
    };
    results.push(result);
    console.log(JSON.stringify({ run: r + 1, ...result }));
    await game.close();
  }
} finally {
  await browser.close();
}
console.log(JSON.stringify({
  level: Number(level),
  balls: Number(balls),
  runs: results.length,
  mean: median(results.map((x) => x.mean)),
  p95: median(results.map((x) => x.p95)),
  max: Math.max(...results.map((x) => x.max)),
}));
