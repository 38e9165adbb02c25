// The front end's registration: splash, main menu, level buttons, the train selection and the
// menu effects.
#include "frontend/frontend.h"

#include "frontend/analytics_switch.h"
#include "frontend/btn_shine.h"
#include "frontend/cam_train_sel.h"
#include "frontend/controls_settings.h"
#include "frontend/display_settings.h"
#include "frontend/fadeinout.h"
#include "frontend/hints_setting.h"
#include "frontend/level_clicked.h"
#include "frontend/level_grade.h"
#include "frontend/main_menu.h"
#include "frontend/scene_cues.h"
#include "frontend/scroll_texture.h"
#include "frontend/simple_rotator.h"
#include "frontend/splash_screen.h"

namespace sw {

// Pairs each menu component class with a text name in the registry, so that it can be found by
// that name. The names repeat the class spelling exactly, including the lower-case starts of
// splashScreen, fadeinout, btnShine and scrollTexture, so renaming a class does not change its
// registered string.
void registerFrontendTypes(Registry& r) {
  r.add<splashScreen>("splashScreen");
  r.add<MainMenu>("MainMenu");
  r.add<LevelClicked>("LevelClicked");
  r.add<LevelGrade>("LevelGrade");
  r.add<HintsSetting>("HintsSetting");
  r.add<CamTrainSel>("CamTrainSel");
  r.add<AnalyticsSwitch>("AnalyticsSwitch");
  r.add<fadeinout>("fadeinout");
  r.add<btnShine>("btnShine");
  r.add<scrollTexture>("scrollTexture");
  r.add<SimpleRotator>("SimpleRotator");
  r.add<SceneCues>("SceneCues");
  r.add<DisplaySettings>("DisplaySettings");
  // SettingsPage, the base that this page inherits from in its describe(), has no entry of its own
  // here.
  r.add<ControlsSettings>("ControlsSettings");
}

}  // namespace sw
