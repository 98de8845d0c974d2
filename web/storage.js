// The page's persistent storage for the game's data directory: the browser's
// IndexedDB, mounted before the game starts and read into memory, and
// committed again each time the game has replaced its settings file.
(function () {
  var dir = Module["dataDirectory"] || "/data";
  var inFlight = false;
  var again = false;
  Module["storageCommits"] = 0;

  Module["preRun"] = [].concat(Module["preRun"] || [], function () {
    FS.mkdirTree(dir);
    FS.mount(IDBFS, {}, dir);
    addRunDependency("storage");
    FS.syncfs(true, function (err) {
      if (err) console.error("the saved data could not be read from the browser's storage: " + err);
      removeRunDependency("storage");
    });
  });

  Module["storageIdle"] = function () {
    return !inFlight && !again;
  };

  // One commit at a time; a request during one is folded into the next.
  Module["persistStorage"] = function () {
    if (inFlight) {
      again = true;
      return;
    }
    inFlight = true;
    FS.syncfs(false, function (err) {
      inFlight = false;
      if (err) console.error("the saved data could not be written to the browser's storage: " + err);
      else Module["storageCommits"]++;
      if (again) {
        again = false;
        Module["persistStorage"]();
      }
    });
  };
})();
