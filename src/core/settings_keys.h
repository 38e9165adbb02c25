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
inline constexpr const char* Analytics = "Analytics";  ///< int: 0 when the player stopped analytics
/// int: the full local date (YYYYMMDD) of the last reward, written beside "LastLogIn"
inline constexpr const char* LastLogInDate = "LastLogInDate";

enum class KeyType { Int, Float };

/// One stored key family: its name (the prefix for "UnlockedTrain"), type and meaning when absent.
struct KeyInfo {
  const char* name;
  KeyType type;
  bool indexed;        ///< true for "UnlockedTrain" + index
  bool named = false;  ///< true for a family followed by an action name ("Key_" + "horn")
  StoreMerge merge = StoreMerge::Latest;  ///< how a change meets another copy's, saved meanwhile
};

// Coins earned or spent in two copies all count; progress and owned trains only grow; choices
// and volumes go to the copy that set them last.
inline constexpr KeyInfo kAll[] = {
    {TotalScore, KeyType::Int, false, false, StoreMerge::Add},
    {CurrentLevel, KeyType::Int, false, false, StoreMerge::Max},
    {CurrentLevelmode2, KeyType::Int, false, false, StoreMerge::Max},
    {TrainChosen, KeyType::Int, false, false, StoreMerge::Latest},
    {TrainSpeed, KeyType::Float, false, false, StoreMerge::Latest},
    {UnlockedTrainPrefix, KeyType::Int, true, false, StoreMerge::Max},
    {Music, KeyType::Float, false, false, StoreMerge::Latest},
    {Sound, KeyType::Float, false, false, StoreMerge::Latest},
    {Day, KeyType::Int, false, false, StoreMerge::Latest},
    {LastLogIn, KeyType::Int, false, false, StoreMerge::Latest},
    {Analytics, KeyType::Int, false, false, StoreMerge::Latest},
    {LastLogInDate, KeyType::Int, false, false, StoreMerge::Latest},
};

// The player's settings of the desktop game, kept beside the game's own keys; absent (0) reads as
// the default each names.
inline constexpr const char* Fullscreen = "Fullscreen";      ///< int: 1 fullscreen, 0 windowed
inline constexpr const char* WindowWidth = "WindowWidth";    ///< int: window width, 0 default
inline constexpr const char* WindowHeight = "WindowHeight";  ///< int: window height, 0 default
inline constexpr const char* UiScale = "UiScale";            ///< int: UI scale in percent, 0 = 100
inline constexpr const char* PadAnalogThrottle =
    "PadAnalogThrottle";  ///< int: 1 when the left stick moves the throttle
inline constexpr const char* PadAnalogBrake =
    "PadAnalogBrake";  ///< int: 1 when the left trigger brakes by its travel
inline constexpr const char* StripMapHidden =
    "StripMapHidden";  ///< int: 1 while the strip map is off
inline constexpr const char* KeyBindPrefix =
    "Key_";  ///< int family + action id: the key, 0 default
inline constexpr const char* PadBindPrefix =
    "Pad_";  ///< int family + action id: the pad button, 0 default

inline constexpr KeyInfo kSettings[] = {
    {Fullscreen, KeyType::Int, false},          {WindowWidth, KeyType::Int, false},
    {WindowHeight, KeyType::Int, false},        {UiScale, KeyType::Int, false},
    {PadAnalogThrottle, KeyType::Int, false},   {PadAnalogBrake, KeyType::Int, false},
    {StripMapHidden, KeyType::Int, false},      {KeyBindPrefix, KeyType::Int, false, true},
    {PadBindPrefix, KeyType::Int, false, true},
};

// The driver's own records, beside the game's keys: the best grade of each level and the
// first-drive hints already shown.
inline constexpr const char* BestGradeClassic =
    "BestGradeClassic";  ///< int family + classic index: best grade 1 (D) to 4 (A), 0 none
inline constexpr const char* BestGradeCargo =
    "BestGradeCargo";  ///< int family + cargo index: best grade 1 (D) to 4 (A), 0 none
inline constexpr const char* HintsSeen = "HintsSeen";  ///< int: one bit per first-drive hint shown

inline constexpr KeyInfo kDriver[] = {
    {BestGradeClassic, KeyType::Int, true, false, StoreMerge::Max},
    {BestGradeCargo, KeyType::Int, true, false, StoreMerge::Max},
    {HintsSeen, KeyType::Int, false, false, StoreMerge::Latest},
};

/// The best-grade key of a mode (1 classic, 2 cargo) and level index.
std::string bestGrade(int mode, int index);

/// "Key_" or "Pad_" followed by a key-table action id ("throttle_up").
std::string keyBinding(std::string_view actionId);
std::string padBinding(std::string_view actionId);

/// "UnlockedTrain" followed by the train index in decimal, no leading zeros.
std::string unlockedTrain(int index);
/// The key's family, or nullptr when the name is not one of the game's keys or settings.
const KeyInfo* find(std::string_view key);
/// True for the float keys ("TrainSpeed", "Music", "Sound").
bool isFloat(std::string_view key);

}  // namespace sw::keys
