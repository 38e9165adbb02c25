// The local clock ticking with the frames.
#include "platform/device/device_clock.h"

#include "platform/device/device.h"

namespace sw {

void DeviceClock::clockMoved() {
  LocalClock::tick(engine_.clock().realTime);
}

}  // namespace sw
