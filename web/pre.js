// The page's half of saved progress and of the phone's screen, run before the game's main().
// Saved data lives in IndexedDB: it is copied into the data folder before main() starts, and back
// after every commit the game makes and whenever the page is hidden or closed.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/steelway');
  FS.mount(IDBFS, {}, '/steelway');
  addRunDependency('steelway-saved-progress');
  FS.syncfs(true, function (err) {
    if (err) Module.steelwayStorageError = 'reading it failed: ' + (err.message || err);
    removeRunDependency('steelway-saved-progress');
  });
});

// One copy at a time; a commit made while one runs asks for one more after it.
(function () {
  var busy = false, again = false;
  Module.steelwaySyncs = 0;
  Module.steelwaySync = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      // A failed copy is said until one gets through (the store keeps every value meanwhile).
      if (err) Module.steelwayStorageError = 'writing it failed: ' + (err.message || err);
      else { Module.steelwayStorageError = ''; Module.steelwaySyncs++; }
      if (again) { again = false; Module.steelwaySync(); }
    });
  };
})();

// A phone held upright gets the notice instead of a squeezed game.
Module.steelwayPortrait = function () {
  var note = document.getElementById('turn');
  return note && getComputedStyle(note).display !== 'none' ? 1 : 0;
};

// The game's sound output (an AudioContext), or null: browsers keep it 'suspended' until the first
// gesture, which resumes it.
Module.steelwayAudio = function () {
  return typeof AL != 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx : null;
};
