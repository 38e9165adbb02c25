// A level button's click: the loading bar and the asynchronous load of the train selection.
#include "frontend/level_clicked.h"

namespace sw {

void LevelClicked::onPointerClick() {
  if (lockObject->activeInHierarchy()) return;
  gameLoading->setActive(true);
  asyncLoad = engine().loadSceneAsync("Train Selection");
}

void LevelClicked::fixedUpdate() {
  if (!loadingSlider || !loadingSlider->isActiveAndEnabled()) return;
  if (!asyncLoad || asyncLoad->isDone) return;
  // The bar takes 5 s of game time whatever the real load takes, so it never jumps.
  loadingSlider->setValue(loadingSlider->value +
                          static_cast<float>(engine().clock().fixedDeltaTime / 5.0));
}

void LevelClicked::describe(TypeInfo<LevelClicked>& t) {
  t.field("lockObject", &LevelClicked::lockObject)
      .field("gameLoading", &LevelClicked::gameLoading)
      .field("loadingSlider", &LevelClicked::loadingSlider);
}

}  // namespace sw
