// The front end's rules as plain functions: level button looks, event names, stars, trains and
// prices.
#pragma once
#include <array>
#include <string>

namespace sw::menu {

/// The two modes as the menu's flags and the event names know them.
enum class Mode { Classic = 1, Cargo = 2 };

/// How a level button looks for a stored progress value.
enum class LevelLook {
  Locked,     ///< keeps its scene look, lock shown, not interactable
  Completed,  ///< colour entry 0 of `btnColor`
  Newest      ///< colour entry 1 of `btnColor`: unlocked and not yet completed
};

/// The look of level button `index` when the stored progress is `stored` (levels 0..stored are
/// unlocked, those below it completed).
LevelLook levelLook(int index, int stored);

/// Number of level buttons that can be unlocked for a stored progress with `buttons` buttons
/// present: stored + 1, never more than the buttons there are, never below 0.
int unlockedCount(int stored, int buttons);

/// "classic_mode_" + (index + 1) + "_selected" or "cargo_mode_" + (index + 1) + "_selected".
std::string levelSelectedEvent(Mode mode, int index);

/// Stars lit after star `number` (0..4) was pressed: number + 1, within 0..5.
int litStars(int number);
/// True when star `number` is a four- or five-star rating, which opens the game's store page.
bool ratingOpensStore(int number);

}  // namespace sw::menu

namespace sw::trains {

/// Number of trains in the station.
inline constexpr int kCount = 6;

/// One train's label and bar values; the speed bar depends on the browse direction.
struct TrainRow {
  const char* tag;  ///< type label, with its leading space
  float power;
  float capacity;
  float speedRight;  ///< speed bar when reached with the right button
  float speedLeft;   ///< speed bar when reached with the left button
};

/// The six trains in index order.
extern const std::array<TrainRow, kCount> kTrains;

/// Browse direction of a step.
enum class Step { Right = 1, Left = -1 };

/// The train index after one browse step, wrapping 5 -> 0 and 0 -> 5.
int browse(int index, Step step);
/// The speed bar of train `index` as the given step shows it.
float speedBar(int index, Step step);
/// The stored top speed of a train whose speed bar shows `fill`: fill x 30 in single precision.
float topSpeed(float fill);
/// True when a train may be bought: not owned and the balance covers the price (at least it).
bool canBuy(bool owned, int balance, int price);
/// "train_" + (chosen + 1) + "_selected".
std::string trainSelectedEvent(int chosen);
/// The idle animation of station character `index` (0..13); empty past the fourteenth.
const char* idleAnimation(int index);
/// Number of station characters with an idle animation.
inline constexpr int kCharacters = 14;
/// Number of leading music clips the station picks from.
inline constexpr int kMusicChoices = 5;

}  // namespace sw::trains
