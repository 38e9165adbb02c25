// The stored keys of the game, their types and first-run values, in one place.
#pragma once
#include <string>
#include <string_view>

#include "platform/store/settings_store.h"

namespace sw::keys {

inline constexpr const char* TotalScore = "TotalScore";  ///< int: coin balance
inline constexpr const char* CurrentLevel =
    "CurrentLevel";  ///< int: highest unlocked classic index
inline constexpr const char* CurrentLevelmode2 =
    "CurrentLevelmode2";                                   ///< int: highest unlocked cargo index
inline constexpr const char* TrainChosen = "TrainChosen";  ///< int: chosen train 0..5
inline constexpr const char* TrainSpeed = "TrainSpeed";    ///< float: chosen train's top speed
inline constexpr const char* UnlockedTrainPrefix = "UnlockedTrain";  ///< int family: 1 when owned
inline constexpr const char* Music = "Music";                        ///< float: music volume 0..1
inline constexpr const char* Sound = "Sound";                        ///< float: sound volume 0..1
inline constexpr const char* Day = "Day";              ///< int: daily-reward streak day
inline constexpr const char* LastLogIn = "LastLogIn";  ///< int: day of month of last reward

enum class KeyType { Int, Float };

/// One stored key family: its name (the prefix for "UnlockedTrain"), type and meaning when absent.
struct KeyInfo {
  const char* name;
  KeyType type;
  bool indexed;      ///< true for "UnlockedTrain" + index
  StoreMerge merge;  ///< how a change meets one another copy of the game saved meanwhile
};

// Coins earned or spent in two copies all count; progress and owned trains only grow; choices
// and volumes go to the copy that set them last.
inline constexpr KeyInfo kAll[] = {
    {TotalScore, KeyType::Int, false, StoreMerge::Add},
    {CurrentLevel, KeyType::Int, false, StoreMerge::Max},
    {CurrentLevelmode2, KeyType::Int, false, StoreMerge::Max},
    {TrainChosen, KeyType::Int, false, StoreMerge::Latest},
    {TrainSpeed, KeyType::Float, false, StoreMerge::Latest},
    {UnlockedTrainPrefix, KeyType::Int, true, StoreMerge::Max},
    {Music, KeyType::Float, false, StoreMerge::Latest},
    {Sound, KeyType::Float, false, StoreMerge::Latest},
    {Day, KeyType::Int, false, StoreMerge::Latest},
    {LastLogIn, KeyType::Int, false, StoreMerge::Latest},
};

/// "UnlockedTrain" followed by the train index in decimal, no leading zeros.
std::string unlockedTrain(int index);
/// The key's family, or nullptr when the name is not one of the game's keys.
const KeyInfo* find(std::string_view key);
/// True for the float keys ("TrainSpeed", "Music", "Sound").
bool isFloat(std::string_view key);

}  // namespace sw::keys
