// The countdown: loads the level's time at scene start and fails the level at zero.
#include "driving/timer.h"

#include <cmath>

#include "core/clock_text.h"
#include "core/level_selection.h"

namespace sw {

float Timer::timeRemaining = 0;
float Timer::levelTime = 0;
bool Timer::timerIsRunning = false;

namespace {
// Seconds by zero-based level. A missing trailing entry would become 0, which start() accepts and
// update() then fails at once.
constexpr float kClassicTimes[kLevelsPerMode] = {180, 180, 180, 240, 240, 240, 330, 300, 220, 360};
constexpr float kCargoTimes[kLevelsPerMode] = {180, 240, 500, 500, 500, 600, 600, 600, 600, 600};
}  // namespace

float Timer::levelTimeFor(int mode, int index) {
  if (index < 0 || index > kLastLevel) return -1;
  if (mode == 1) return kClassicTimes[index];
  if (mode == 2) return kCargoTimes[index];
  return -1;
}

namespace {
void clockOf(float t, int& minutes, int& secs) {
  // The added second keeps 00:01 showing while any time is left: 0.4 gives 1.4, so 00:01, and 180
  // gives 181, so 03:01.
  const float u = t + 1;
  minutes = saturatingInt(std::floor(u / 60));
  secs = saturatingInt(std::floor(std::fmod(u, 60.0f)));
}
}  // namespace

std::string Timer::display(float t) {
  int minutes = 0, secs = 0;
  clockOf(t, minutes, secs);
  return twoDigitClock(minutes, secs);
}

void Timer::start() {
  // Set before the lookup, so both early returns below leave the countdown running on the old
  // static values.
  timerIsRunning = true;
  int mode = 0, index = 0;
  // Mode 1 wins when both flags are 1.
  if (LevelSelection::mode1 == 1) {
    mode = 1;
    index = LevelSelection::currentLevelM1;
  } else if (LevelSelection::mode2 == 1) {
    mode = 2;
    index = LevelSelection::curren_levelm2;
  } else {
    return;  // no mode recorded: the previous static values run on
  }
  const float t = levelTimeFor(mode, index);
  if (t < 0) {
    log::error("Timer on '" + object().path() + "': no level time for mode " +
               std::to_string(mode) + " index " + std::to_string(index));
    return;
  }
  levelTime = t;
  timeRemaining = levelTime;
}

void Timer::update() {
  if (!timerIsRunning) return;
  // The step that crosses zero still updates the label and returns; the level fails on the
  // following update.
  if (timeRemaining > 0) {
    timeRemaining -= static_cast<float>(engine().clock().deltaTime);
    int minutes = 0, secs = 0;
    clockOf(timeRemaining, minutes, secs);
    if (minutes != shownMinutes_ || secs != shownSeconds_) {
      shownMinutes_ = minutes;
      shownSeconds_ = secs;
      shown_ = twoDigitClock(minutes, secs);
    }
    Text& label = *timeText;
    // Compared every frame apart from the cache, so a label changed elsewhere gets its text back.
    if (label.text != shown_) label.text = shown_;
    return;
  }
  log::info("Time has run out!");
  timeRemaining = 0;
  // Cleared before failed(), so later updates return at the top instead of failing the level
  // again.
  timerIsRunning = false;
  // With a revive still granted, failed() would back up instead of failing.
  GameManger->rewardcheck = false;
  GameManger->failed();
}

void Timer::describe(TypeInfo<Timer>& t) {
  t.field("timeText", &Timer::timeText)
      .field("GameManger", &Timer::GameManger)
      .staticField("timeRemaining", &Timer::timeRemaining)
      .staticField("levelTime", &Timer::levelTime)
      .staticField("timerIsRunning", &Timer::timerIsRunning);
}

}  // namespace sw
