// The seven prizes and the clock arithmetic of the daily reward.
#include "frontend/daily_reward.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sw::reward {

// Works only on the values passed in, with no clock or store access, so the caller supplies both
// the time and the saved login. Streak days count from 1, so day 1 takes index 0.
Prize prizeFor(int day) {
  static constexpr Prize kPrizes[kDays] = {{Prize::Coins, 1000, 0}, {Prize::Train, 0, 1},
                                           {Prize::Coins, 5000, 0}, {Prize::Coins, 7000, 0},
                                           {Prize::Train, 0, 2},    {Prize::Coins, 10000, 0},
                                           {Prize::AllTrains, 0, 0}};
  return day >= 1 && day <= kDays ? kPrizes[day - 1] : Prize{};
}

int dateKey(const LocalDateTime& t) {
  // The clock refuses other years; a key must never overflow whatever the date.
  return std::clamp(t.year, 0, LocalClock::kMaxYear) * 10000 + std::clamp(t.month, 0, 99) * 100 +
         std::clamp(t.day, 0, 99);
}

bool ready(const LocalDateTime& now, int lastLogIn, int lastLogInDate) {
  // A date on or before the last one paid never pays: the clock set back a day (and forward
  // again) used to pay the same date twice.
  if (lastLogInDate > 0 && lastLogInDate % 100 == lastLogIn) return dateKey(now) > lastLogInDate;
  return now.day != lastLogIn;
}

float secondsOfDay(const LocalDateTime& t) {
  return static_cast<float>(t.hour * 3600 + t.minute * 60 + t.second);
}

std::string countdown(float timeRemaining) {
  // Truncation example: 3725.9 seconds gives "01:02:05".
  const int h = static_cast<int>(std::fmod(timeRemaining / 3600.0f, 60.0f));
  const int m = static_cast<int>(std::fmod(timeRemaining / 60.0f, 60.0f));
  const int s = static_cast<int>(std::fmod(timeRemaining, 60.0f));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return buf;
}

}  // namespace sw::reward
