// The level events as sequences: crossings and helicopters as step lists, the scripted rival
// launches as rows of their own small builder.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "scripting/sequence_script.h"

namespace sw {

/// One level event whose steps are written out as data (a crossing, a helicopter).
struct LevelEventRow {
  std::string sequence;  ///< "Phatak4"
  std::string starter;   ///< the GameManger operation the zone calls ("PhatakLvel4")
  int mode = 1;          ///< 1 classic, 2 cargo
  int level = 0;         ///< 0..9 within the mode
  std::vector<SequenceStep> steps;
};

/// Every level event of the twenty levels.
const std::vector<LevelEventRow>& levelEventRows();
/// The row of an event by its sequence name, or nullptr.
const LevelEventRow* findLevelEvent(std::string_view sequence);
/// The event's script: its steps as the row gives them.
SequenceScript buildLevelEvent(const LevelEventRow& row);

/// One scripted rival launch: a single velocity change, a run, then the train frozen in place.
struct RivalLaunchRow {
  std::string sequence;  ///< "MoveAiLvl7"
  std::string starter;   ///< "Level7MoveAi"
  int mode = 1;
  int level = 0;
  std::string train;     ///< the field naming the train, or hostField::kTagPrefix + a tag
  float speed = 12;      ///< units per second along +Z
  bool ownAxes = false;  ///< +Z of the body's own axes rather than the world's
  double runTime = 0;    ///< seconds from the launch to the freeze
};

/// Every scripted rival launch.
const std::vector<RivalLaunchRow>& rivalLaunchRows();
/// The row of a launch by its sequence name, or nullptr.
const RivalLaunchRow* findRivalLaunch(std::string_view sequence);
/// The launch's steps: velocity change, wait runTime, kinematic.
SequenceScript buildRivalLaunch(const RivalLaunchRow& row);

}  // namespace sw
