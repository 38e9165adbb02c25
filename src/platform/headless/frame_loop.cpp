// The headless frame loop: frames back to back with the same 1/60 s as the desktop.
#include "platform/headless/frame_loop.h"

#include "platform/automation/automation.h"

namespace sw {

long runHeadless(Engine& engine, double seconds) {
  long n = 0;
  const long limit = seconds > 0 ? static_cast<long>(seconds / Clock::kFrame + 0.5) : -1;
  while (!engine.quitRequested() && (limit < 0 || n < limit)) {
    engine.frame();
    Automation::afterFrame(engine);
    ++n;
  }
  return n;
}

}  // namespace sw
