// The front end's registration: splash, main menu, level buttons and the train selection.
#include "frontend/frontend.h"

#include "frontend/cam_train_sel.h"
#include "frontend/controls_settings.h"
#include "frontend/display_settings.h"
#include "frontend/level_clicked.h"
#include "frontend/main_menu.h"
#include "frontend/splash_screen.h"

namespace sw {

void registerFrontendTypes(Registry& r) {
  r.add<splashScreen>("splashScreen");
  r.add<MainMenu>("MainMenu");
  r.add<LevelClicked>("LevelClicked");
  r.add<CamTrainSel>("CamTrainSel");
  r.add<DisplaySettings>("DisplaySettings");
  r.add<ControlsSettings>("ControlsSettings");
}

}  // namespace sw
