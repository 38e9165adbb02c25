// The countdown: loads the level's time at scene start and fails the level at zero.
#include "driving/timer.h"

#include <cmath>

#include "core/clock_text.h"
#include "core/level_record.h"

namespace sw {

// Counts the level's time down and fails the level once it is used up. The start step loads the
// time from the level record, and update subtracts frame time, refreshes the label and finally
// reports the failure to LevelLink. Clearing timerIsRunning halts all of this and keeps the time
// left.
float Timer::timeRemaining = 0;
float Timer::levelTime = 0;
bool Timer::timerIsRunning = false;

namespace {
void clockOf(float t, int& minutes, int& secs) {
  // The added second keeps the label above 00:00 while time is left: 0.5 shows 00:01, and 59.5
  // shows 01:00.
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
  timerIsRunning = true;
  const std::optional<CurrentLevel> level = currentLevel();
  if (!level) return;  // no mode recorded: the previous static values run on
  if (!level->record) {
    log::error("Timer on '" + object().path() + "': no level time: " + level->problem);
    return;
  }
  levelTime = level->record->countdown;
  timeRemaining = levelTime;
}

void Timer::update() {
  if (!timerIsRunning) return;
  // The frame that uses up the time still draws the label; the failure follows on the next update.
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
    if (label.text != shown_) label.text = shown_;
    return;
  }
  log::info("Time has run out!");
  timeRemaining = 0;
  // Cleared before failed() so that later updates do not fail the level again.
  timerIsRunning = false;
  GameManger->rewardcheck = false;
  GameManger->failCause = FailCause::TimeUp;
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
