// A small component that exercises the engine: a delayed call, a sequence and a bound button.
#pragma once
#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

/// Counts button presses, ticks on a delayed call and runs a countdown sequence into a label.
class SandboxDemo : public Behaviour {
 public:
  Ref<Text> label;
  Ref<Text> status;
  int presses = 0;
  int ticks = 0;
  float tickEvery = 1.0f;

  void start() override;
  void Press();
  void Tick();
  Sequence Countdown();
  static void describe(TypeInfo<SandboxDemo>& t);
};

void registerSandboxTypes(Registry& r);

}  // namespace sw
