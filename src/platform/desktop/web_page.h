// The page around the browser build: saved progress kept in IndexedDB, the page being hidden or
// closed, a phone held upright. On the desktop every call here does nothing.
#pragma once
#include <string>

namespace sw::web {

/// Ties the store to the page: every commit is copied to IndexedDB, and hiding or closing the page
/// commits what is dirty first. Call once, before the first frame.
void startPage();
/// True while a phone is held upright and the page shows its "turn your phone" notice; the game's
/// frames wait meanwhile, so no time is lost behind it.
bool portraitNotice();
/// Why the browser's storage refuses saved progress (the page's last copy into it failed), or ""
/// while copies reach it.
std::string storageProblem();
/// Tells the page its first frame is on screen (the open-to-first-frame figure).
void firstFramePresented();
/// Tells the page how long the last frame took, input to present (its frame-time figures).
void frameDrawn(double ms);

}  // namespace sw::web
