// The page around the game: checks that the browser can run it, sizes the
// canvas (portrait, as large as the screen allows, letterboxed), hands the
// phone's safe area and the page address's options to the game, shows a
// loading bar, and asks for full screen on a tap.
"use strict";

(function () {
  var DATA_DIR = "/data";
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
  }
  // Registered before the game's own resize handler, which reads this size.
  window.addEventListener("resize", layout);
  layout();

  // The safe area's top and bottom insets inside the canvas, in its pixels.
  function safeInsets() {
    var style = getComputedStyle(document.getElementById("safe-probe"));
    var top = parseFloat(style.paddingTop) || 0;
    var bottom = parseFloat(style.paddingBottom) || 0;
    var ratio = window.devicePixelRatio || 1;
    var below = window.innerHeight - box.top - box.height;
    return [
      Math.round(Math.max(0, top - box.top) * ratio),
      Math.round(Math.max(0, bottom - below) * ratio),
    ];
  }

  // --- options from the page address -----------------------------------------
  // Only these, with values of these shapes, reach the game's command line.
  var NUMBER = /^[0-9]{1,9}$/;
  var OPTIONS = {
    autoplay: null,
    seed: NUMBER,
    level: NUMBER,
    frames: NUMBER,
    balls: NUMBER,
    lang: /^(cn|en)$/,
    screen: /^[a-z]{1,16}$/,
    platform: /^(desktop|phone-sim)$/,
    "ad-outcome": /^(close|fail|noload)$/,
    verbose: null,
  };
  function gameArguments() {
    var args = ["--assets", "/assets", "--data-dir", DATA_DIR, "--events", "/dev/stdout"];
    var insets = safeInsets();
    if (insets[0] || insets[1]) args.push("--safe-area", insets[0] + "," + insets[1]);
    new URLSearchParams(location.search).forEach(function (value, name) {
      if (!Object.prototype.hasOwnProperty.call(OPTIONS, name)) return;
      var shape = OPTIONS[name];
      if (shape === null) {
        if (value === "" || value === "1") args.push("--" + name);
        return;
      }
      if (shape.test(value)) args.push("--" + name, value);
      else console.warn("ignored the page option " + name + "=" + value);
    });
    return args;
  }

  // --- full screen on a tap ---------------------------------------------------
  function goFullScreen() {
    var el = document.documentElement;
    if (document.fullscreenElement || !el.requestFullscreen) return;
    if (!window.matchMedia("(pointer: coarse)").matches) return;
    el.requestFullscreen({ navigationUI: "hide" })
      .then(function () {
        if (screen.orientation && screen.orientation.lock)
          return screen.orientation.lock("portrait").catch(function () {});
      })
      .catch(function () {});
  }
  canvas.addEventListener("touchend", goFullScreen);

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
    arguments: gameArguments(),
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
    },
    onAbort: function (what) {
      showProblem("The game stopped with an error: " + what + ". Reload the page to start again.");
    },
  };

  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});

  // The packed assets first, then the game's code.
  function load(src, then) {
    var s = document.createElement("script");
    s.src = src;
    s.async = false;
    s.onerror = function () {
      showProblem("Part of the game (" + src + ") could not be downloaded. Check the connection and reload.");
    };
    if (then) s.onload = then;
    document.body.appendChild(s);
  }
  setProgress(0, "Loading…");
  load("brisko-data.js");
  load("brisko.js");
})();
