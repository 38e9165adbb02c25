// Carries an object along with another at a fixed offset, rotation untouched.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Position = targetPosition's position + adjustPosition, as ordinary per-frame work.
class stickWithIt1 : public Behaviour {
 public:
  Ref<SceneObject> targetPosition;
  Vec3 adjustPosition{0, 0, 0};  ///< world offset

  /// A view shown mid-frame draws before its next update: it starts at its place.
  void onEnable() override;
  void update() override;
  static void describe(TypeInfo<stickWithIt1>& t);
};

}  // namespace sw
