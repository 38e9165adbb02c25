// A layer that takes the whole screen for itself: while it shows, every control outside it is
// refused to fingers, keys, pads and scripts alike.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Put on the root of a full-screen layer (an interstitial ad, a modal dialog).
class ModalCover : public Behaviour {
 public:
  void onEnable() override;
  void onDisable() override;
  static void describe(TypeInfo<ModalCover>&) {}
};

/// The most recently shown live cover, or nullptr.
const SceneObject* activeModalCover();

}  // namespace sw
