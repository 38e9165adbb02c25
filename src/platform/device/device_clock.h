// The local clock as a system of the engine: it moves with the engine's real time.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Moves LocalClock with the engine's real time after each clock advance. The app installs it
/// (engine.service<DeviceClock>()); the engine itself knows no device.
class DeviceClock : public System {
 public:
  explicit DeviceClock(Engine& e) : engine_(e) {}
  void clockMoved() override;

 private:
  Engine& engine_;
};

}  // namespace sw
