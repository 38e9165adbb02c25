// A level's record: every fact that makes one level, read from content/levels/<mode>_<i>.json.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/json_read.h"

namespace sw {

/// The record layout this build reads; a file says which one it was written for in "version".
inline constexpr int kLevelRecordVersion = 1;
/// The most stations a level may count (the HUD shows the count as text, so this is for sanity).
inline constexpr int kMaxLevelStations = 99;
/// The longest countdown a level may give, in seconds (a day).
inline constexpr double kMaxLevelCountdown = 86400;

/// The weather a level starts with.
enum class Weather { None, Snow, Sand, RainClassic, RainCargo };
/// The record's names of the weathers ("none", "snow", "sand", "rain_classic", "rain_cargo").
const char* weatherName(Weather w);

/// What a level file says about its level, besides the items its expansion places.
struct LevelRecord {
  int stations = 0;    ///< stations to reach, numbered 1..stations by the station zones
  std::string prefix;  ///< the HUD text before the station count ("/ " or "/  ")
  int start = -1;  ///< index into GameManger.posArray; -1 keeps the train where the scene has it
  float countdown = 0;  ///< the level's time in seconds
  Weather weather = Weather::None;
  std::string track;               ///< the path object the train starts on
  std::vector<std::string> route;  ///< path objects from the start to the goal, in driving order
};

/// One fault of a level file: where in it, and what.
struct LevelRecordProblem {
  std::string pointer;  ///< JSON path inside the file ("" for the whole file)
  std::string message;
};

/// Reads the record fields of a level file's JSON. Every fault is added to `problems`; the record
/// is returned only when there is none. Items are the expander's and are not read here.
std::optional<LevelRecord> readLevelRecord(const json& file,
                                           std::vector<LevelRecordProblem>& problems);

/// True for the settings a record's "limits" may give the level's speed limits ("platformLimit",
/// "platformBefore", "junctionLimit", "junctionBefore", "junctionAfter", "tolerance",
/// "warnEvery"); readLevelRecord checks their values.
bool isLevelLimitKey(std::string_view key);

/// The level file of a mode (1 classic, 2 cargo) and index, under content/:
/// "levels/classic_0.json".
std::string levelRecordFile(int mode, int index);
/// True for the name, under content/, of a level's record file (what levelRecordFile gives for
/// some mode and index); its events file and other level files are no records.
bool isLevelRecordFile(std::string_view rel);

/// A level's record as the content holds it now (parsed again only when its file changes).
struct LevelRecordResult {
  std::shared_ptr<const LevelRecord> record;  ///< null when the file is missing or faulty
  std::string problem;  ///< otherwise: "file: /json/path: message" for the first fault
};
/// The record of a mode and index; a mode or index without a level is a problem, not a throw.
LevelRecordResult levelRecord(int mode, int index);

/// The level the player chose, as LevelSelection records it.
struct CurrentLevel {
  int mode = 0;                               ///< 1 classic, 2 cargo
  int index = 0;                              ///< level index in the mode
  std::shared_ptr<const LevelRecord> record;  ///< null when its file is missing or faulty
  std::string problem;                        ///< why there is no record
  bool classic() const { return mode == 1; }
};
/// The chosen mode (classic first when both flags are set), its index and its record; nullopt
/// when no mode is chosen.
std::optional<CurrentLevel> currentLevel();

}  // namespace sw
