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

// index.html?scenario=FILE plays that scenario file instead of the game, for tests in a browser.
(function () {
  var file = new URLSearchParams(location.search).get("scenario");
  if (!file) return;
  Module["arguments"].push("--scenario", "/scenario.txt");
  Module["preRun"].push(function () {
    addRunDependency("scenario");
    fetch(file).then(function (response) {
      if (!response.ok) throw new Error(response.status + " " + response.statusText);
      return response.text();
    }).then(function (text) {
      FS.writeFile("/scenario.txt", text);
    }).catch(function (error) {
      console.error("devriye: the scenario " + file + " could not be fetched: " + error);
    }).finally(function () {
      removeRunDependency("scenario");
    });
  });
})();

// A browser lets sound start only from a player's gesture, and the start of a touch is none: the
// sound resumes when a touch or click ends, or a key goes down, as often as it was suspended.
function resumeSound() {
  if (typeof AL === "undefined" || !AL.contexts) return;
  for (var id in AL.contexts) {
    var context = AL.contexts[id] && AL.contexts[id].audioCtx;
    if (context && context.state === "suspended") context.resume();
  }
}
["touchend", "mouseup", "keydown"].forEach(function (name) {
  document.addEventListener(name, resumeSound, true);
});
