// Registration of the front end: splash, main menu, level buttons, train selection, effects.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {
/// Registers splashScreen, MainMenu, LevelClicked, CamTrainSel, DisplaySettings, ControlsSettings
/// and the menu effects (fadeinout, btnShine, scrollTexture, SimpleRotator, SceneCues).
void registerFrontendTypes(Registry& r);
}  // namespace sw
