// A level button's own reaction to a click: ignored while locked, else the loading bar and the
// load.
#pragma once
#include <memory>

#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

/// One on each level button, beside the Button whose click calls MainMenu.LevelSeleced.
class LevelClicked : public Behaviour, public PointerHandler {
 public:
  Ref<SceneObject> lockObject;   ///< the button's lock overlay; active means locked
  Ref<SceneObject> gameLoading;  ///< the loading panel
  Ref<Slider> loadingSlider;     ///< the loading bar
  std::shared_ptr<AsyncLoad> asyncLoad;

  /// Starts loading "Train Selection" unless the level is locked.
  void onPointerClick() override;
  /// The bar fills in 5 s of game time while the load runs.
  void fixedUpdate() override;
  static void describe(TypeInfo<LevelClicked>& t);
};

}  // namespace sw
