// An object that spins at a constant rate about its own axes.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Every frame turns its object about the local axes by direction x frame time x rotationSpeed
/// degrees, on scaled time.
class SimpleRotator : public Behaviour {
 public:
  float rotationSpeed = 10;  ///< multiplier of direction
  Vec3 direction{0, 0, 0};   ///< degrees per second about local x, y and z before the multiplier

  void update() override;
  static void describe(TypeInfo<SimpleRotator>& t);
};

}  // namespace sw
