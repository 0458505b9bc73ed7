// Saved state lives in the browser's IndexedDB under /save; the game starts once it is read back.
Module["arguments"] = ["--save-dir", "/save"];
Module["preRun"] = (Module["preRun"] || []).concat(function () {
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  addRunDependency("savedState");
  FS.syncfs(true, function (error) {
    if (error) console.error("devriye: the saved state could not be read back: " + error);
    removeRunDependency("savedState");
  });
});
