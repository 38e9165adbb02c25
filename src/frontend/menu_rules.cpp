// The front end's rules.
#include "frontend/menu_rules.h"

#include <algorithm>

namespace sw::menu {

// Answers the menu's and the train station's questions with functions that keep no state and read
// only their arguments and constant tables. MainMenu bounds its unlock loop with unlockedCount and
// colours each button by levelLook, so the two must agree on which levels are open. Indexes count
// from 0, while the event names count from 1.
LevelLook levelLook(int index, int stored) {
  if (index < 0 || index > stored) return LevelLook::Locked;
  return index < stored ? LevelLook::Completed : LevelLook::Newest;
}

// With ten buttons, 2 stored gives 3, 12 gives 10 and -5 gives 0. A negative button count is
// raised to 0 because clamp needs its upper bound no lower than its lower one.
int unlockedCount(int stored, int buttons) {
  // Widened first: a stored int32 maximum (a damaged or foreign store) must not wrap round.
  return static_cast<int>(
      std::clamp<long long>(static_cast<long long>(stored) + 1, 0, std::max(buttons, 0)));
}

std::string levelSelectedEvent(Mode mode, int index) {
  return std::string(mode == Mode::Classic ? "classic_mode_" : "cargo_mode_") +
         std::to_string(index + 1) + "_selected";
}

int litStars(int number) {
  return std::clamp(number + 1, 0, 5);
}

bool ratingOpensStore(int number) {
  return number == 3 || number == 4;
}

}  // namespace sw::menu

namespace sw::trains {

const std::array<TrainRow, kCount> kTrains = {{
    {" M-345", 0.67f, 0.30f, 0.76f, 0.73f},
    {" M-330", 0.70f, 0.36f, 0.80f, 0.76f},
    {" N-120", 0.73f, 0.40f, 0.83f, 0.80f},
    {" K-160", 0.76f, 0.43f, 0.86f, 0.83f},
    {" P-047", 0.80f, 0.46f, 0.90f, 0.86f},
    {" T-786", 0.83f, 0.50f, 1.00f, 0.90f},
}};

// C++ remainders keep the sign: left from 0 gives -1, which becomes 5, while right from 5 gives 0.
int browse(int index, Step step) {
  const int next = (index + static_cast<int>(step)) % kCount;
  return next < 0 ? next + kCount : next;
}

float speedBar(int index, Step step) {
  const TrainRow& row = kTrains.at(static_cast<size_t>(index));
  return step == Step::Right ? row.speedRight : row.speedLeft;
}

float topSpeed(float fill) {
  return fill * 30.0f;
}

bool canBuy(bool owned, int balance, int price) {
  return !owned && price >= 0 && balance >= price;
}

std::string trainSelectedEvent(int chosen) {
  return "train_" + std::to_string(chosen + 1) + "_selected";
}

const char* idleAnimation(int index) {
  static constexpr const char* kIdle[kCharacters] = {
      "Yelling",        "TalkinginPhone", "Idle2",   "TalkinginPhone", "Yelling",
      "TalkinginPhone", "Idle2",          "Yelling", "Yelling",        "TalkinginPhone",
      "Yelling",        "TalkinginPhone", "Idle2",   "TalkinginPhone"};
  return index >= 0 && index < kCharacters ? kIdle[index] : "";
}

}  // namespace sw::trains
