// The sandbox scene's component.
#include "app/sandbox_demo.h"

namespace sw {

// Starts two independent activities, a tick that keeps re-arming itself and a countdown sequence,
// while button presses are counted separately into a label.
void SandboxDemo::start() {
  invoke("Tick", tickEvery);
  startSequence(Countdown().named("Countdown"));
}

void SandboxDemo::Press() {
  ++presses;
  label->text = "Pressed " + std::to_string(presses);
}

// Each delayed call schedules the next, so a changed tickEvery takes effect from the following
// tick.
void SandboxDemo::Tick() {
  ++ticks;
  invoke("Tick", tickEvery);
}

// Shows 3, 2 and 1 for a second each, then Go after about three seconds.
Sequence SandboxDemo::Countdown() {
  for (int i = 3; i > 0; --i) {
    status->text = std::to_string(i);
    co_await seconds(1);
  }
  status->text = "Go";
}

void SandboxDemo::describe(TypeInfo<SandboxDemo>& t) {
  t.field("label", &SandboxDemo::label)
      .field("status", &SandboxDemo::status)
      .field("presses", &SandboxDemo::presses)
      .field("ticks", &SandboxDemo::ticks)
      .field("tickEvery", &SandboxDemo::tickEvery)
      .op("Press", &SandboxDemo::Press)
      .op("Tick", &SandboxDemo::Tick)
      .op("Countdown", &SandboxDemo::Countdown);
}

void registerSandboxTypes(Registry& r) {
  r.add<SandboxDemo>("SandboxDemo");
}

}  // namespace sw
