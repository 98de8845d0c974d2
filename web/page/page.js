// The page around the game: checks that the browser can run it, sizes the
// canvas (portrait, as large as the screen allows, letterboxed), hands the
// phone's safe area and the page address's options to the game, shows a
// loading bar, makes the phone's back button the game's back, asks once for
// full screen, covers the game while the phone is held sideways, hands the
// player's own pictures to the game (a control that picks one, a drop on the
// page), and keeps the game's files for offline play through its service
// worker.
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
    placePictureControl();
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

  // --- the player's own pictures ------------------------------------------------
  // A picture picked with the page's control or dropped on the page is written
  // into a folder of the page's own in the game's file system, under a name
  // that the player's file name cannot turn into another path, and the game
  // hears it as a file dropped on its window (brisko_drop). The game keeps what
  // it makes of it in its data folder; the page's copy goes once the game has
  // answered (its event log's picture events).
  var WORDS = {
    en: {
      control: "My picture",
      drop: "Drop your picture to play it",
      tooBig: "This picture file is too large: {size}. The game takes pictures of up to {max}.",
      unreadable: "This file could not be read.",
    },
    cn: {
      control: "我的图片",
      drop: "松开，用这张图片玩一关",
      tooBig: "这个图片文件太大了：{size}。游戏接受的图片最大为 {max}。",
      unreadable: "无法读取这个文件。",
    },
  }[lang === "cn" ? "cn" : "en"];
  var DROP_DIR = "/tmp/brisko-pictures";
  // Longest name handed over, in bytes of UTF-8: as long as the game shows.
  var MAX_NAME_BYTES = 120;
  // Where the home screen leaves a free band (between its title and its
  // emblem), as a share of the game's height from its top.
  var HOME_FREE_BAND = 0.265;
  var HOME = "主界面";
  var pictureControl = document.getElementById("picture");
  var picker = document.getElementById("picture-file");
  var dropTarget = document.getElementById("drop-target");
  var notice = document.getElementById("notice");
  document.getElementById("picture-label").textContent = WORDS.control;
  document.getElementById("drop-text").textContent = WORDS.drop;
  document.documentElement.lang = lang === "cn" ? "zh" : "en";
  // The game's windows between their showing and their closing.
  var openWindows = {};
  var handed = 0;
  var unanswered = [];
  var handing = Promise.resolve();

  // The player's file name, as the game shows it: no folders, no control
  // characters, not empty, not "." or "..", and short enough for any file
  // system. The folder it goes in is the page's alone.
  function pictureName(name) {
    var base = String(name || "").split(/[\\/]/).pop();
    base = base.replace(/[\u0000-\u001f\u007f]/g, "").trim();
    var encoder = new TextEncoder();
    if (encoder.encode(base).length > MAX_NAME_BYTES) {
      var dot = base.lastIndexOf(".");
      var ext = dot > 0 && base.length - dot <= 6 ? base.slice(dot) : "";
      var chars = Array.from(base.slice(0, base.length - ext.length));
      while (chars.length && encoder.encode(chars.join("") + ext).length > MAX_NAME_BYTES) chars.pop();
      base = chars.join("").trim() + ext;
    }
    return /^\.*$/.test(base) ? "picture" : base;
  }

  // A file's size rounds up, so one just over the bound never reads as the
  // bound itself.
  function megabytes(bytes, up) {
    var tenths = (bytes / 1048576) * 10;
    return (up ? Math.ceil(tenths) : Math.round(tenths)) / 10 + " MB";
  }

  var noticeTimer = 0;
  function tell(text) {
    notice.textContent = text;
    notice.hidden = false;
    placePictureControl();
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () {
      notice.hidden = true;
    }, 6000);
  }
  notice.addEventListener("click", function () {
    notice.hidden = true;
  });

  function forget(copy) {
    try {
      Module.FS.unlink(copy.path);
      Module.FS.rmdir(copy.dir);
    } catch (e) {
      // already gone
    }
  }

  // One file to the game. A file over the compiler's bound is refused here,
  // before any of it is read into memory.
  function handOver(file) {
    if (!running) return Promise.resolve();
    var most = Module._brisko_max_picture_bytes();
    if (file.size > most) {
      tell(WORDS.tooBig.replace("{size}", megabytes(file.size, true)).replace("{max}", megabytes(most)));
      return Promise.resolve();
    }
    return file.arrayBuffer().then(
      function (bytes) {
        if (!running) return;
        // A file that grew since it was measured.
        if (bytes.byteLength > most) {
          tell(WORDS.tooBig.replace("{size}", megabytes(bytes.byteLength, true)).replace("{max}", megabytes(most)));
          return;
        }
        var copy = { name: pictureName(file.name), dir: DROP_DIR + "/" + ++handed };
        copy.path = copy.dir + "/" + copy.name;
        try {
          Module.FS.mkdirTree(copy.dir);
          Module.FS.writeFile(copy.path, new Uint8Array(bytes));
        } catch (e) {
          forget(copy);
          console.error("a picture could not be handed to the game: " + e);
          tell(WORDS.unreadable);
          return;
        }
        // The game takes its files in turn and answers for each.
        unanswered.push(copy);
        Module.ccall("brisko_drop", null, ["string"], [copy.path]);
      },
      function (e) {
        console.warn("a picture could not be read: " + (e && e.message));
        tell(WORDS.unreadable);
      }
    );
  }
  // Several files dropped at once reach the game one after the other, in order,
  // as a desktop window's drop does.
  function handOverAll(files) {
    Array.prototype.forEach.call(files, function (f) {
      handing = handing.then(function () {
        return handOver(f);
      });
    });
  }

  // The game's event log, as the page reads it: which windows are up (where the
  // control may stand over the game), and the game's answer to a picture.
  function heard(line) {
    if (line.indexOf('"kind":"window"') < 0 && line.indexOf('"kind":"picture"') < 0) return;
    var e;
    try {
      e = JSON.parse(line);
    } catch (err) {
      return;
    }
    if (e.kind === "window") {
      var was = onlyHome();
      if (e.notification === "showing" || e.notification === "showed") openWindows[e.name] = true;
      else if (e.notification === "closing" || e.notification === "closed") delete openWindows[e.name];
      if (onlyHome() !== was) placePictureControl();
    } else if (e.name === "imported" || e.name === "refused" || e.name === "limit") {
      var i = unanswered.findIndex(function (c) {
        return c.name === e.file;
      });
      if (unanswered.length) forget(unanswered.splice(Math.max(i, 0), 1)[0]);
    }
  }
  function onlyHome() {
    var names = Object.keys(openWindows);
    return names.length === 1 && names[0] === HOME;
  }

  // Beside the game where the window leaves room for it, always there; else
  // over the home screen's free band, only while the home screen is all there is
  // (over a level or a pop-up it would hide the game's own controls).
  var GAP = 16;
  function placePictureControl() {
    var c = pictureControl;
    // The first layout comes before this part of the page is set up.
    if (!c) return;
    if (!running || ended || sideways) {
      c.hidden = true;
      notice.hidden = true;
      return;
    }
    c.hidden = false;
    var w = c.offsetWidth;
    var h = c.offsetHeight;
    var beside = box.left >= w + 2 * GAP;
    var left, top;
    if (beside) {
      left = box.left + box.width + GAP;
      top = box.top + GAP;
    } else {
      left = box.left + (box.width - w) / 2;
      top = box.top + box.height * HOME_FREE_BAND - h / 2;
      c.hidden = !onlyHome();
      // Its word goes with it rather than stay over the game.
      if (c.hidden) notice.hidden = true;
    }
    c.style.left = Math.round(left) + "px";
    c.style.top = Math.round(top) + "px";
    // The page's word about a picture stands under the control.
    var width = beside ? Math.min(320, box.left - 2 * GAP) : Math.min(360, box.width - 2 * GAP);
    notice.style.width = width + "px";
    notice.style.left = Math.round(beside ? left : box.left + (box.width - width) / 2) + "px";
    notice.style.top = Math.round(top + h + 12) + "px";
  }

  pictureControl.addEventListener("click", function () {
    if (running) picker.click();
  });
  picker.addEventListener("change", function () {
    if (picker.files && picker.files.length) handOverAll([picker.files[0]]);
    // The same file may be picked again.
    picker.value = "";
    canvas.focus();
  });

  // A drop anywhere on the page is the game's: a browser would otherwise open
  // the file in place of the game. Only files are handed over.
  var dragDepth = 0;
  function carriesFiles(e) {
    return !!e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types || [], "Files") >= 0;
  }
  function showDropTarget(show) {
    dropTarget.hidden = !show;
    if (!show) return;
    dropTarget.style.left = box.left + 8 + "px";
    dropTarget.style.top = box.top + 8 + "px";
    dropTarget.style.width = box.width - 16 + "px";
    dropTarget.style.height = box.height - 16 + "px";
  }
  window.addEventListener("dragenter", function (e) {
    e.preventDefault();
    if (!carriesFiles(e)) return;
    dragDepth++;
    showDropTarget(running);
  });
  window.addEventListener("dragover", function (e) {
    e.preventDefault();
    if (e.dataTransfer) e.dataTransfer.dropEffect = running && carriesFiles(e) ? "copy" : "none";
  });
  window.addEventListener("dragleave", function (e) {
    if (!carriesFiles(e)) return;
    dragDepth = Math.max(0, dragDepth - 1);
    if (!dragDepth) showDropTarget(false);
  });
  window.addEventListener("drop", function (e) {
    e.preventDefault();
    dragDepth = 0;
    showDropTarget(false);
    if (running && e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files.length)
      handOverAll(e.dataTransfer.files);
  });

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
      heard(line);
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
      placePictureControl();
      watchFrames();
      if (document.readyState === "complete") keepForOffline();
      else window.addEventListener("load", keepForOffline);
    },
    gameEnded: function () {
      running = false;
      ended = true;
      placePictureControl();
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
