// The stored keys of the game, their types and first-run values, in one place.
#pragma once
#include <string>
#include <string_view>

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
/// int: the full local date (YYYYMMDD) of the last reward, written beside "LastLogIn"
inline constexpr const char* LastLogInDate = "LastLogInDate";

enum class KeyType { Int, Float };

/// One stored key family: its name (the prefix for "UnlockedTrain"), type and meaning when absent.
struct KeyInfo {
  const char* name;
  KeyType type;
  bool indexed;  ///< true for "UnlockedTrain" + index
};

inline constexpr KeyInfo kAll[] = {
    {TotalScore, KeyType::Int, false},
    {CurrentLevel, KeyType::Int, false},
    {CurrentLevelmode2, KeyType::Int, false},
    {TrainChosen, KeyType::Int, false},
    {TrainSpeed, KeyType::Float, false},
    {UnlockedTrainPrefix, KeyType::Int, true},
    {Music, KeyType::Float, false},
    {Sound, KeyType::Float, false},
    {Day, KeyType::Int, false},
    {LastLogIn, KeyType::Int, false},
    {LastLogInDate, KeyType::Int, false},
};

/// "UnlockedTrain" followed by the train index in decimal, no leading zeros.
std::string unlockedTrain(int index);
/// The key's family, or nullptr when the name is not one of the game's keys.
const KeyInfo* find(std::string_view key);
/// True for the float keys ("TrainSpeed", "Music", "Sound").
bool isFloat(std::string_view key);

}  // namespace sw::keys
