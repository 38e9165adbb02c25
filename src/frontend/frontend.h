// Registration of the front end: splash, main menu, level buttons, train selection.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {
/// Registers splashScreen, MainMenu, LevelClicked and CamTrainSel.
void registerFrontendTypes(Registry& r);
}  // namespace sw
