// The game's "MM:SS" clock text, shared by the countdown and the results panel.
#pragma once
#include <string>

namespace sw {
/// "MM:SS" with at least two digits each, for whole minutes and seconds.
std::string twoDigitClock(int minutes, int seconds);
}  // namespace sw
