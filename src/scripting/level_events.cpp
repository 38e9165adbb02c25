// The level events' step lists and the rival launches' table and builder.
#include "scripting/level_events.h"

namespace sw {
namespace {

using namespace hostField;
using namespace steps;

StepAction throttle(float v) {
  return act(StepKind::SetThrottle, {}, v);
}
StepAction animate(const char* field) {
  return act(StepKind::EnableAnimation, field);
}

// A crossing seen from its trackside camera, then from the front camera, with the HUD gone and
// the train not held: the throttle the opening sets is where the player finds it afterwards.
std::vector<SequenceStep> crossingView(const char* camera, std::vector<StepAction> opening,
                                       double cameraWait, double frontWait) {
  std::vector<StepAction> first = {hide(kHud), hide(kGameplayCamera), show(camera)};
  first.insert(first.end(), opening.begin(), opening.end());
  return {{first, cameraWait},
          {{hide(camera), show(kFrontCamera)}, frontWait},
          {{show(kGameplayCamera), hide(kFrontCamera), show(kHud)}, kEndOfSequence}};
}

// The switch from red to green that opens a crossing: the obstacle goes with the red light, and
// the gate lifts in the same step where it is named.
std::vector<StepAction> toGreen(const char* red, const char* green, const char* hurdle,
                                const char* gate = nullptr) {
  std::vector<StepAction> out;
  if (gate) out.push_back(animate(gate));
  for (StepAction a : {hide(red), show(green), hide(hurdle)}) out.push_back(std::move(a));
  return out;
}

std::vector<LevelEventRow> makeRows() {
  std::vector<LevelEventRow> rows;
  // Classic level 3: the sedan at the crossing, then the gate opens 9 s after its own start.
  rows.push_back(
      {"CamBurn", "CamBurnCar", 1, 3,
       crossingView("camBurn", {show("sedan"), show("redCrossLight"), throttle(0.4f)}, 3, 5)});
  rows.push_back(
      {"Phatak4",
       "PhatakLvel4",
       1,
       3,
       {{{}, 9},
        {toGreen("redCrossLight", "greenCrossLight", "hurdle", "phatakPool"), kEndOfSequence}}});
  // Classic level 4: the car drives over the crossing in view; the gate lifts, 6 s later green.
  rows.push_back(
      {"CamCross", "CamCrossCar", 1, 4,
       crossingView("camCross", {show("redCrossLight1"), animate("moveCar1"), throttle(0.11f)}, 3,
                    2)});
  rows.push_back({"Phatak5",
                  "PhatakLvel5",
                  1,
                  4,
                  {{{}, 8.5},
                   {{animate("phatakPool1"), hide("phatakTri1")}, 6},
                   {toGreen("redCrossLight1", "greenCrossLight1", "hurdle1"), kEndOfSequence}}});
  // Classic level 5: the tractor crosses, heard; the gate opens 14 s on; its engine stops 5 s
  // after that.
  rows.push_back({"Phatak6",
                  "PhatakLvel6",
                  1,
                  5,
                  {{{animate("tractorLvl6"), act(StepKind::EnableAudio, "tractorLvl6"),
                     hide("phatakTri2"), throttle(0.4f)},
                    14},
                   {toGreen("redCrossLight2", "greenCrossLight2", "hurdle2", "phatakPool2"), 5},
                   {{act(StepKind::DisableAudio, "tractorLvl6")}, kEndOfSequence}}});
  // Helicopters shown for a while; the one of classic level 9 starts its sound, then its flight.
  rows.push_back(
      {"Heli2", "MoveHeli2", 2, 1, {{{show("heli2")}, 8.7}, {{hide("heli2")}, kEndOfSequence}}});
  rows.push_back(
      {"Heli3", "MoveHeli3", 2, 6, {{{show("heli3")}, 10}, {{hide("heli3")}, kEndOfSequence}}});
  rows.push_back({"Heli10",
                  "HeliLvl10",
                  1,
                  9,
                  {{{act(StepKind::EnableAudio, "heliLevl10"), animate("heliLevl10")}, 7},
                   {{hide("heliLevl10")}, kEndOfSequence}}});
  return rows;
}

template <class Row>
const Row* byName(const std::vector<Row>& rows, std::string_view sequence) {
  for (const Row& r : rows)
    if (r.sequence == sequence) return &r;
  return nullptr;
}

}  // namespace

const std::vector<LevelEventRow>& levelEventRows() {
  static const std::vector<LevelEventRow> rows = makeRows();
  return rows;
}

const LevelEventRow* findLevelEvent(std::string_view sequence) {
  return byName(levelEventRows(), sequence);
}

SequenceScript buildLevelEvent(const LevelEventRow& row) {
  return {row.sequence, row.steps};
}

const std::vector<RivalLaunchRow>& rivalLaunchRows() {
  // Classic level 6's city train is found by its tag and runs along the world's +Z; classic
  // level 9's runs along its own forward axis.
  static const std::vector<RivalLaunchRow> rows = {
      {"MoveAiLvl7", "Level7MoveAi", 1, 6, std::string(kTagPrefix) + "CityAiMove", 12, false, 20},
      {"MoveAiLvl10", "Move10", 1, 9, "lvl10Ai", 12, true, 10},
  };
  return rows;
}

const RivalLaunchRow* findRivalLaunch(std::string_view sequence) {
  return byName(rivalLaunchRows(), sequence);
}

SequenceScript buildRivalLaunch(const RivalLaunchRow& row) {
  StepAction launch =
      act(row.ownAxes ? StepKind::RelativeVelocityChange : StepKind::VelocityChange, row.train);
  launch.vector = Vec3(0, 0, row.speed);
  return {row.sequence,
          {{{launch}, row.runTime}, {{act(StepKind::SetKinematic, row.train, 1)}, kEndOfSequence}}};
}

}  // namespace sw
