// The seven prizes and the clock arithmetic of the daily reward.
#include "frontend/daily_reward.h"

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
  // The day stays recoverable as key % 100, which ready relies on.
  return t.year * 10000 + t.month * 100 + t.day;
}

bool ready(const LocalDateTime& now, int lastLogIn, int lastLogInDate) {
  // With an agreeing full date, the same day number a month later is ready; by the day alone it is
  // not.
  if (lastLogInDate > 0 && lastLogInDate % 100 == lastLogIn) return dateKey(now) != lastLogInDate;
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
