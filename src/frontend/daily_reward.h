// The daily reward's rules as plain functions: the seven prizes, readiness and the countdown.
#pragma once
#include <string>

#include "platform/device/device.h"

namespace sw::reward {

/// Days of the streak that carry a prize.
inline constexpr int kDays = 7;
/// The label while a reward can be opened.
inline constexpr const char* kReadyText = "Your Daily Reward is Ready..!!";

/// One streak day's prize: coins, one train, or every train.
struct Prize {
  enum Kind { Nothing, Coins, Train, AllTrains };
  Kind kind = Nothing;
  int coins = 0;  ///< for Coins
  int train = 0;  ///< train index, for Train
};
/// The prize of streak day `day` (1..7); Nothing for any other value.
Prize prizeFor(int day);

/// The local date as stored beside "LastLogIn": YYYYMMDD.
int dateKey(const LocalDateTime& t);
/// True when a reward may be opened at `now`. The full date decides when it is stored and agrees
/// with "LastLogIn": only a later date is ready, so a clock set back waits for a new day; otherwise
/// (older saves, or a date left behind by a build that wrote the day alone) the day of the month
/// differing from "LastLogIn" does.
bool ready(const LocalDateTime& now, int lastLogIn, int lastLogInDate);

/// Seconds since local midnight, as the menu reads them.
float secondsOfDay(const LocalDateTime& t);
/// The countdown label "HH:MM:SS" for the seconds left until midnight: each field truncated, two
/// digits at least (hours = (s / 3600) mod 60, minutes = (s / 60) mod 60, seconds = s mod 60).
std::string countdown(float timeRemaining);

}  // namespace sw::reward
