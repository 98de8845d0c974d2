// Frames per second on a phone-sized page (headless chromium, 390 x 844 CSS
// pixels at 3 device pixels each, with touch), as a pair: the game playing one
// level with many balls in play, and a bare WebGL canvas with the same backing
// store that only clears itself and fills one quad a frame. The bare canvas is
// what the browser can show at that size at all; the ratio says how much of it
// the game keeps. Each pair runs with the backing store at the screen's full
// pixel ratio and within the page's budget of pixels, with the browser's CPU as
// it is and slowed four times through the DevTools protocol.
//
//   node bench/web/phone_frames.mjs URL [LEVEL] [BALLS] [SECONDS] [RUNS]
// URL is the served page (scripts/web.sh); run it from tests/web/ (its packages).
import { launchBrowser, openGame } from "../../tests/web/harness.mjs";

const [url, level = "109", balls = "241", seconds = "8", runs = "3"] = process.argv.slice(2);
if (!url) {
  console.error("usage: phone_frames.mjs URL [LEVEL] [BALLS] [SECONDS] [RUNS]");
  process.exit(2);
}
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const query = `?debug&autoplay&seed=1&level=${level}&balls=${balls}&lang=en`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Counts the page's animation frames over `ms`, after a second to settle.
async function pageFps(page, ms) {
  return page.evaluate(
    (span) =>
      new Promise((resolve) => {
        let first = 0;
        let n = 0;
        const settle = performance.now() + 1000;
        const tick = (t) => {
          if (t >= settle) {
            if (!first) first = t;
            else n++;
            if (t - first >= span) return resolve((n * 1000) / (t - first));
          }
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    ms
  );
}

const BARE = `<!doctype html><html><head><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden;background:#000}canvas{display:block;width:100vw;height:100vh}</style>
</head><body><canvas id="c"></canvas><script>
const c = document.getElementById("c");
const [w, h] = location.hash.slice(1).split("x").map(Number);
c.width = w || Math.round(innerWidth * devicePixelRatio);
c.height = h || Math.round(innerHeight * devicePixelRatio);
const gl = c.getContext("webgl", { antialias: false, alpha: false });
const sh = (type, src) => { const s = gl.createShader(type); gl.shaderSource(s, src); gl.compileShader(s); return s; };
const p = gl.createProgram();
gl.attachShader(p, sh(gl.VERTEX_SHADER, "attribute vec2 a; void main(){ gl_Position = vec4(a, 0.0, 1.0); }"));
gl.attachShader(p, sh(gl.FRAGMENT_SHADER, "precision mediump float; uniform float t; void main(){ gl_FragColor = vec4(0.12, 0.16, 0.31 + 0.1 * t, 1.0); }"));
gl.linkProgram(p); gl.useProgram(p);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
const t = gl.getUniformLocation(p, "t");
let k = 0;
(function frame() {
  gl.viewport(0, 0, c.width, c.height);
  gl.clearColor(0, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT);
  gl.uniform1f(t, (k++ % 60) / 60); gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  requestAnimationFrame(frame);
})();
</script></body></html>`;

async function throttle(context, page, rate) {
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  return cdp;
}

async function gameRun(browser, rate, extra) {
  const game = await openGame(browser, url + query + extra, PHONE);
  try {
    await game.waitForEvent((e) => e.kind === "analytics" && e.name === "StartLevel", 60000);
    let backing = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height].join("x"));
    const cdp = await throttle(game.context, game.page, rate);
    // Quarter-second windows of the game's own frame count, from a second after
    // the start until the time is up or the level is over (that window dropped).
    await game.page.waitForTimeout(1000);
    await game.frameStats();
    const over = () => game.events.some((e) => e.kind === "autoplay" && e.name === "levelEnd");
    const windows = [];
    let last = performance.now();
    const end = last + Number(seconds) * 1000;
    while (!over() && performance.now() < end) {
      await game.page.waitForTimeout(250);
      const stats = await game.frameStats();
      const now = performance.now();
      windows.push({ ms: now - last, ...stats });
      last = now;
    }
    if (over()) windows.pop();
    await cdp.detach();
    // The page may have lowered the backing store on the way.
    const shown = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height].join("x"));
    if (shown !== backing) backing = `${backing} then ${shown}`;
    const frames = windows.reduce((n, w) => n + w.frames, 0);
    const ms = windows.reduce((n, w) => n + w.ms, 0);
    const work = windows.reduce((n, w) => n + (w.mean ?? 0) * w.frames, 0) / Math.max(1, frames);
    return { fps: (frames * 1000) / ms, workMs: work, backing, seconds: ms / 1000 };
  } finally {
    await game.close();
  }
}

// The bare canvas has the game's backing store: as many pixels to fill and show.
async function bareRun(browser, rate, backing) {
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.route("http://bare.invalid/", (r) => r.fulfill({ contentType: "text/html", body: BARE }));
    await page.goto("http://bare.invalid/#" + backing);
    const shown = await page.evaluate(() => [c.width, c.height].join("x"));
    const cdp = await throttle(context, page, rate);
    const fps = await pageFps(page, Number(seconds) * 1000);
    await cdp.detach();
    return { fps, backing: shown };
  } finally {
    await context.close();
  }
}

// The backing store at the screen's own ratio, and as the page chooses it.
const STORES = [
  { store: "full ratio (3)", extra: "&pixel-ratio=3" },
  { store: "page's budget", extra: "" },
];

const browser = await launchBrowser();
const summary = [];
try {
  for (const rate of [1, 4]) {
    for (const { store, extra } of STORES) {
      const game = [];
      const bare = [];
      for (let r = 0; r < Number(runs); r++) {
        const g = await gameRun(browser, rate, extra);
        const b = await bareRun(browser, rate, g.backing.split(" ").at(-1));
        game.push(g);
        bare.push(b);
        console.log(JSON.stringify({
          cpu: `${rate}x slower`, store, run: r + 1,
          game: { fps: +g.fps.toFixed(1), workMs: +g.workMs.toFixed(2), canvas: g.backing, seconds: +g.seconds.toFixed(1) },
          bare: { fps: +b.fps.toFixed(1), canvas: b.backing },
        }));
      }
      const gf = median(game.map((x) => x.fps));
      const bf = median(bare.map((x) => x.fps));
      summary.push({
        level: Number(level), balls: Number(balls), cpu: `${rate}x slower`, store, runs: game.length,
        canvas: game[0].backing, gameFps: +gf.toFixed(1), gameWorkMs: +median(game.map((x) => x.workMs)).toFixed(2),
        bareFps: +bf.toFixed(1), ratio: +(gf / bf).toFixed(3),
      });
    }
  }
} finally {
  await browser.close();
}
for (const s of summary) console.log(JSON.stringify(s));
