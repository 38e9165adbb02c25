// The "MM:SS" clock text.
#include "core/clock_text.h"

#include <cstdio>

namespace sw {
std::string twoDigitClock(int minutes, int seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
  return buf;
}
}  // namespace sw
