// Registration of the front end: splash, main menu, level buttons, train selection, menu prefabs.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {
/// Registers splashScreen, MainMenu, LevelClicked and CamTrainSel, the "menuPrefab" expander, the
/// five station music clips and the automation commands `expect-color REF RRGGBB[AA]` (an
/// object's Image colour) and `wait-until REF active|inactive SECONDS`.
void registerFrontendTypes(Registry& r);
}  // namespace sw
