// The page around the game: checks that the browser can run it, sizes the
// canvas (portrait, as large as the screen allows, letterboxed), hands the
// phone's safe area and the page address's options to the game, shows a
// loading bar, makes the phone's back button the game's back, asks once for
// full screen, covers the game while the phone is held sideways, and keeps
// the game's files for offline play through its service worker.
"use strict";

(function () {
  // The build's files by their plain names (theirs carry a content hash).
  var FILES = {};
  try {
    FILES = JSON.parse(document.currentScript.getAttribute("data-files") || "{}");
  } catch (e) {
    console.error("the page's list of files is damaged: " + e.message);
  }
  function file(name) {
    return Object.prototype.hasOwnProperty.call(FILES, name) ? FILES[name] : name;
  }

  var params = new URLSearchParams(location.search);
  // Test options work only with debug in the address, and such a run keeps its
  // saved data apart from the player's.
  var DEBUG = params.has("debug") && /^(|1)$/.test(params.get("debug"));
  var DATA_DIR = DEBUG ? "/data-debug" : "/data";
  // The game's code has started, and has not ended.
  var running = false;
  var ended = false;
  // The widest and the narrowest portrait shapes the game lays out for.
  var WIDEST = 9 / 16;
  var NARROWEST = 9 / 22;

  var canvas = document.getElementById("canvas");
  var loading = document.getElementById("loading");
  var progress = document.getElementById("progress");
  var statusLine = document.getElementById("status");

  function showProblem(text) {
    loading.hidden = true;
    document.getElementById("stage").hidden = true;
    document.getElementById("problem-text").textContent = text;
    document.getElementById("problem").hidden = false;
  }

  function webglAvailable() {
    try {
      var probe = document.createElement("canvas");
      var gl = probe.getContext("webgl") || probe.getContext("experimental-webgl");
      if (!gl) return false;
      var lose = gl.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    showProblem(
      "This browser cannot run WebAssembly, which the game needs. " +
        "Open the page in a current version of Chrome, Firefox, Safari or Edge."
    );
    return;
  }
  // The game's code uses two newer WebAssembly features: tail calls and exceptions.
  function wasmFeaturesAvailable() {
    var head = [0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 3, 2, 1, 0];
    var tailCall = head.concat([0x0a, 6, 1, 4, 0, 0x12, 0, 0x0b]);
    var exceptions = head.concat([0x0d, 3, 1, 0, 0, 0x0a, 8, 1, 6, 0, 6, 0x40, 0x19, 0x0b, 0x0b]);
    try {
      return WebAssembly.validate(new Uint8Array(tailCall)) && WebAssembly.validate(new Uint8Array(exceptions));
    } catch (e) {
      return false;
    }
  }
  if (!wasmFeaturesAvailable()) {
    showProblem(
      "This browser's WebAssembly is too old for the game (it needs tail calls and exceptions). " +
        "Update the browser, or open the page in a current version of Chrome, Firefox, Safari or Edge."
    );
    return;
  }
  if (!webglAvailable()) {
    showProblem(
      "This browser has WebGL switched off or unavailable, and the game draws with it. " +
        "Switch on hardware acceleration or WebGL in the browser's settings, or try another browser."
    );
    return;
  }

  // --- canvas size ---------------------------------------------------------
  var box = { left: 0, top: 0, width: 0, height: 0 };
  function layout() {
    var vw = window.innerWidth;
    var vh = window.innerHeight;
    var w = vw;
    var h = vh;
    if (w / h > WIDEST) w = Math.floor(h * WIDEST);
    else if (w / h < NARROWEST) h = Math.floor(w / NARROWEST);
    canvas.style.width = w + "px";
    canvas.style.height = h + "px";
    box = { left: (vw - w) / 2, top: (vh - h) / 2, width: w, height: h };
    checkSideways();
  }

  // The backing store's pixels per CSS pixel: the screen's, within a budget of
  // pixels that the browser fills sixty times a second on a phone (at 390 x 844
  // CSS pixels, a pixel ratio of 3 would be 3 million pixels a frame). Where
  // the frames still fall short, the budget steps down once (watchFrames).
  var PIXEL_BUDGET = 1.4e6;
  var LOW_PIXEL_BUDGET = 0.75e6;
  var budget = PIXEL_BUDGET;
  // A benchmark compares with other ratios: ?debug&pixel-ratio=3.
  var forcedRatio = DEBUG && /^[1-4](\.[0-9]{1,2})?$/.test(params.get("pixel-ratio") || "") ? Number(params.get("pixel-ratio")) : 0;
  var pixelRatio = function () {
    if (forcedRatio) return forcedRatio;
    var ratio = window.devicePixelRatio || 1;
    var area = Math.max(1, box.width * box.height);
    return Math.max(1, Math.min(ratio, Math.sqrt(budget / area)));
  };

  // Two windows of two seconds in a row under 50 frames a second while the
  // game is in view: the backing store shrinks to the lower budget, for good.
  function watchFrames() {
    var start = 0;
    var frames = 0;
    var slow = 0;
    function tick(t) {
      if (ended || forcedRatio) return;
      if (document.hidden || sideways) start = 0;
      else if (!start) {
        start = t;
        frames = 0;
      } else {
        frames++;
        if (t - start < 2000) return requestAnimationFrame(tick);
        slow = (frames * 1000) / (t - start) < 50 ? slow + 1 : 0;
        start = 0;
        if (slow === 2) {
          budget = LOW_PIXEL_BUDGET;
          // The game's canvas takes its new size as on any resize.
          window.dispatchEvent(new Event("resize"));
          console.info("frames fell short: the canvas now draws " + canvas.width + " x " + canvas.height);
          return;
        }
      }
      requestAnimationFrame(tick);
    }
    // Time away (a hidden tab) is no slow frame.
    document.addEventListener("visibilitychange", function () {
      start = 0;
    });
    requestAnimationFrame(tick);
  }

  // --- a phone held sideways ---------------------------------------------------
  // Sideways, the portrait game would be a strip too small to read and to tap: a
  // card asks to turn the phone, and the game waits paused underneath.
  var coarse = window.matchMedia("(pointer: coarse)");
  var turnCard = document.getElementById("turn");
  var sideways = false;
  var lang = params.get("lang") || (/^zh/i.test(navigator.language || "") ? "cn" : "en");
  if (lang === "cn") document.getElementById("turn-text").textContent = "请把手机竖过来再玩。";
  function checkSideways() {
    var now = coarse.matches && window.innerWidth > window.innerHeight && window.innerHeight < 700;
    turnCard.hidden = !now;
    if (now === sideways) return;
    sideways = now;
    if (running) Module._brisko_set_covered(sideways ? 1 : 0);
  }

  // Registered before the game's own resize handler, which reads this size.
  window.addEventListener("resize", layout);
  layout();

  // The safe area's top and bottom insets inside the canvas, in its pixels.
  function safeInsets() {
    var style = getComputedStyle(document.getElementById("safe-probe"));
    var top = parseFloat(style.paddingTop) || 0;
    var bottom = parseFloat(style.paddingBottom) || 0;
    var ratio = pixelRatio();
    var below = window.innerHeight - box.top - box.height;
    return [
      Math.round(Math.max(0, top - box.top) * ratio),
      Math.round(Math.max(0, bottom - below) * ratio),
    ];
  }

  // --- options from the page address -----------------------------------------
  // Only these, with values of these shapes, reach the game's command line; all
  // but the language are for tests and need debug in the address.
  var NUMBER = /^[0-9]{1,9}$/;
  var PLAYER_OPTIONS = { lang: /^(cn|en)$/ };
  var TEST_OPTIONS = {
    autoplay: null,
    seed: NUMBER,
    level: NUMBER,
    frames: NUMBER,
    balls: NUMBER,
    screen: /^[a-z]{1,16}$/,
    platform: /^(desktop|phone-sim)$/,
    "ad-outcome": /^(close|fail|noload)$/,
    verbose: null,
  };
  function has(table, name) {
    return Object.prototype.hasOwnProperty.call(table, name);
  }
  function gameArguments() {
    var args = ["--assets", "/assets", "--data-dir", DATA_DIR, "--events", "/dev/stdout"];
    var insets = safeInsets();
    if (insets[0] || insets[1]) args.push("--safe-area", insets[0] + "," + insets[1]);
    params.forEach(function (value, name) {
      if (name === "debug" || name === "pixel-ratio") return;
      var shape;
      if (has(PLAYER_OPTIONS, name)) shape = PLAYER_OPTIONS[name];
      else if (has(TEST_OPTIONS, name)) {
        if (!DEBUG) {
          console.warn("ignored the page option " + name + ": test options need debug in the address");
          return;
        }
        shape = TEST_OPTIONS[name];
      } else return;
      if (shape === null) {
        if (value === "" || value === "1") args.push("--" + name);
        return;
      }
      if (shape.test(value)) args.push("--" + name, value);
      else console.warn("ignored the page option " + name + "=" + value);
    });
    return args;
  }

  // --- full screen, asked for once ------------------------------------------
  // On the first tap on a touch screen; a player who leaves it stays out.
  var askedFullScreen = false;
  function goFullScreen() {
    var el = document.documentElement;
    if (askedFullScreen || !coarse.matches || !el.requestFullscreen) return;
    askedFullScreen = true;
    if (document.fullscreenElement || window.matchMedia("(display-mode: standalone)").matches) return;
    el.requestFullscreen({ navigationUI: "hide" })
      .then(function () {
        if (screen.orientation && screen.orientation.lock)
          return screen.orientation.lock("portrait").catch(function () {});
      })
      .catch(function () {});
  }
  canvas.addEventListener("touchend", goFullScreen);

  // --- the back button -----------------------------------------------------------
  // The page stands on entries of its own above the one it was opened at; the
  // back button steps down one, and the page hands it to the game as its back
  // key. Browsers let a page keep such entries only while its player interacts
  // with it, so each tap tops them up again. The number is how far above the
  // opening entry the page stands.
  var GUARDS = 3;
  var depth = (history.state && history.state.brisko) || 0;
  function topUp() {
    if (ended) return;
    while (depth < GUARDS) {
      depth++;
      history.pushState({ brisko: depth }, "");
    }
  }
  window.addEventListener("popstate", function (event) {
    var now = (event.state && event.state.brisko) || 0;
    var back = now < depth;
    depth = now;
    if (ended) return;
    if (depth === 0) topUp();
    if (back && running) Module._brisko_back();
  });
  ["pointerup", "keyup"].forEach(function (type) {
    window.addEventListener(type, function () {
      if (running && depth < GUARDS) topUp();
    });
  });

  // --- leaving -------------------------------------------------------------------
  // The player confirmed quitting: once the saved data is in the browser's
  // storage, the page goes back past the game in the tab's history; with
  // nothing there it closes its window (an installed app's, or a tab the game
  // opened); where the browser allows neither, it says the game is closed.
  var leaveTimers = [];
  function later(fn, ms) {
    leaveTimers.push(setTimeout(fn, ms));
  }
  window.addEventListener("pagehide", function () {
    leaveTimers.forEach(clearTimeout);
    leaveTimers = [];
  });
  function whenStored(then) {
    var waited = 0;
    (function poll() {
      if (!Module.storageIdle || Module.storageIdle() || waited >= 5000) return then();
      waited += 50;
      setTimeout(poll, 50);
    })();
  }
  function leave() {
    history.go(-(depth + 1));
    later(function () {
      window.close();
      later(function () {
        document.getElementById("stage").hidden = true;
        turnCard.hidden = true;
        document.getElementById("ended").hidden = false;
      }, 300);
    }, 600);
  }
  document.getElementById("again").addEventListener("click", function () {
    location.reload();
  });

  // --- offline ---------------------------------------------------------------------
  // Registered once the game runs, so that the worker's first copies of the
  // files come from the browser's cache instead of a second download.
  function keepForOffline() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("the game cannot be kept for offline play: " + e.message);
    });
  }

  // --- the game module --------------------------------------------------------
  // The bar only moves forward.
  var shown = 0;
  function setProgress(fraction, text) {
    shown = Math.max(shown, Math.min(1, fraction));
    progress.style.width = Math.round(shown * 100) + "%";
    if (text) statusLine.textContent = text;
  }

  window.Module = {
    canvas: canvas,
    dataDirectory: DATA_DIR,
    debug: DEBUG,
    arguments: gameArguments(),
    pixelRatio: pixelRatio,
    locateFile: function (path) {
      return file(path);
    },
    print: function (line) {
      console.log(line);
    },
    printErr: function (line) {
      if (/^error: /.test(line)) console.error(line);
      else console.warn(line);
    },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m) setProgress((0.9 * Number(m[1])) / Number(m[2]), "Loading…");
      else if (text) setProgress(0.9, "Starting…");
    },
    monitorRunDependencies: function (left) {
      if (left === 0) setProgress(1, "Starting…");
    },
    onRuntimeInitialized: function () {
      loading.hidden = true;
      canvas.focus();
      running = true;
      if (sideways) Module._brisko_set_covered(1);
      topUp();
      watchFrames();
      if (document.readyState === "complete") keepForOffline();
      else window.addEventListener("load", keepForOffline);
    },
    gameEnded: function () {
      running = false;
      ended = true;
      whenStored(leave);
    },
    onAbort: function (what) {
      showProblem("The game stopped with an error: " + what + ". Reload the page to start again.");
    },
  };

  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});

  // The packed assets first, then the game's code.
  function load(name) {
    var s = document.createElement("script");
    s.src = file(name);
    s.async = false;
    s.onerror = function () {
      showProblem("Part of the game (" + name + ") could not be downloaded. Check the connection and reload.");
    };
    document.body.appendChild(s);
  }
  setProgress(0, "Loading…");
  load("brisko-data.js");
  load("brisko.js");
})();
