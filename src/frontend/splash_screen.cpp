// The splash controller.
#include "frontend/splash_screen.h"

namespace sw {

// Leaves a splash scene by itself: start resets the time scale and schedules Delay_Scene by name,
// which requests the scene at the next build index.
void loadNextInList(Behaviour& from) {
  const Scene* s = from.object().scene();
  Engine& e = from.engine();
  const int next = s ? s->buildIndex + 1 : 0;
  // With 4 scenes listed, index 2 loads 3, while index 3 gives next = 4 and is refused.
  if (!s || s->buildIndex < 0 || next >= static_cast<int>(e.sceneList().size())) {
    log::error(from.typeName() + ".Delay_Scene: scene '" + (s ? s->name : std::string("?")) +
               "' has no next scene in the scene list");
    return;
  }
  e.loadScene(next);
}

void splashScreen::start() {
  engine().clock().timeScale = 1;
  invoke("Delay_Scene", delay);
}

void splashScreen::Delay_Scene() {
  loadNextInList(*this);
}

void splashScreen::describe(TypeInfo<splashScreen>& t) {
  t.field("delay", &splashScreen::delay).op("Delay_Scene", &splashScreen::Delay_Scene);
}

}  // namespace sw
