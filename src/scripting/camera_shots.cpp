// The camera shots' table and their one builder.
#include "scripting/camera_shots.h"

namespace sw {
namespace {

using namespace hostField;
using namespace steps;

// The shots that only differ in their objects and waits: sequence, starter, mode, level, zone,
// first camera, second camera, length, HUD gone at the opening.
CameraShotRow plain(const char* seq, const char* starter, int mode, int level, const char* zone,
                    const char* first, const char* second, double length, bool hudAtOpening) {
  // Fields not passed here keep the struct's defaults: firstWait 2 s, no split, no tail and empty
  // action lists. makeRows then changes them by name for the rows that need it.
  CameraShotRow r;
  r.sequence = seq;
  r.starter = starter;
  r.mode = mode;
  r.level = level;
  r.trigger = zone;
  r.firstCam = first;
  r.secondCam = second;
  r.length = length;
  r.hudAtOpening = hudAtOpening;
  return r;
}

// Levels count from 0 within each mode, so CamLvl2 is mode 1, level 1, while CamLvl11 is mode 2,
// level 0. Starter names follow no single pattern (Cam1Lvl6 has CamLvl6Action1, Cam1Lvl8 has
// Cam1Lvl8Action), so they are spelled out and can't be derived from the sequence.
std::vector<CameraShotRow> makeRows() {
  // Names for the last argument: whether the HUD goes in the opening step or together with the
  // switch to the second camera.
  constexpr bool kOpening = true, kSecond = false;
  std::vector<CameraShotRow> rows = {
      plain("CamLvl2", "CamLvl2Action", 1, 1, "camTrigger", "camera2Lvl2", "cameraLvl2", 7,
            kSecond),
      plain("CamLvl3", "CamLvl3Action", 1, 2, "camTrigger2", "cameraLvl3", "camera2Lvl3", 7,
            kSecond),
      plain("CamLvl4", "CamLvl4Action", 1, 3, "camTrigger3", "cameraLvl4", "camera2Lvl4", 5,
            kSecond),
      plain("CamLvl5", "CamLvl5Action", 1, 4, "camTrigger4", "cameraLvl5", "camera2Lvl5", 5,
            kOpening),
      plain("CamLvl6", "CamLvl6Action", 1, 5, "camTrigger5", "cameraLvl6", "camera2Lvl6", 5,
            kOpening),
      plain("Cam1Lvl6", "CamLvl6Action1", 1, 5, "camTrigger6", "camera01Lvl6", "camera02Lvl6", 7,
            kSecond),
      plain("CamLvl7", "CamLvl7Action", 1, 6, "camTrigger7", "cameraLevel7", "camera2Level7", 5,
            kOpening),
      plain("Cam1Lvl7", "CamLvl7Action1", 1, 6, "cam1Trigger7", "camera1Level7", "camera3Level7", 5,
            kOpening),
      plain("CamLvl8", "CamLvl8Action", 1, 7, "camTrigger8", "cameraLevel8", "camera2Level8", 5,
            kOpening),
      plain("Cam1Lvl8", "Cam1Lvl8Action", 1, 7, "cam1Trigger8", "camera3Level8", "camera4Level8", 5,
            kOpening),
      plain("CamLvl9", "CamLvl9Action", 1, 8, "camTrigger9", "cameraLvl9", "camera2Lvl9", 7,
            kOpening),
      plain("Cam1Lvl9", "Cam1Lvl9Action", 1, 8, "cam1Trigger9", "camera3Lvl9", "", 7, kOpening),
      plain("CamLvl10", "CamLvl10Action", 1, 9, "camTrigger10", "cameraLvl10", "camera2Lvl10", 5,
            kSecond),
      plain("Cam1Lvl10", "Cam1Lvl10Action", 1, 9, "cam2Trigger10", "camera3Lvl10", "camera4Lvl10",
            5, kSecond),
      plain("CamLvl11", "CamLvl11Action", 2, 0, "camTrigger11", "cameraLvl11", "camera1Lvl11", 7,
            kSecond),
      plain("CamLvl12", "CamLvl12Action", 2, 1, "camTrigger12", "cameraLvl12", "camera1Lvl12", 7,
            kSecond),
      plain("CamLvl13", "CamLvl13Action1", 2, 2, "camTrigger13", "cameraLvl13", "camera1Lvl13", 7,
            kSecond),
      plain("Cam1Lvl13", "CamLvl13Action2", 2, 2, "cam1Trigger13", "camera2Lvl13", "camera3Lvl13",
            7, kSecond),
      plain("CamLvl14", "CamLvl14Action1", 2, 3, "camTrigger14", "cameraLvl14", "camera1Lvl14", 7,
            kSecond),
      plain("Cam2Lvl14", "CamLvl14Action2", 2, 3, "cam1Trigger14", "camera2Lvl14", "camera3Lvl14",
            7, kSecond),
      plain("Cam1Lvl17", "CamLvl17Action1", 2, 6, "cam1Trigger17", "cameraLvl17", "camera1Lvl17", 7,
            kSecond),
      plain("Cam2Lvl17", "CamLvl17Action2", 2, 6, "cam2Trigger17", "camera2Lvl17", "camera3Lvl17",
            7, kSecond),
      plain("Cam3Lvl17", "CamLvl17Action3", 2, 6, "cam3Trigger17", "camera4Lvl17", "camera5Lvl17",
            7, kSecond),
      plain("CamLvl18", "CamLvl18Action", 2, 7, "camTrigger18", "cameraLvl18", "camera1Lvl18", 7,
            kSecond),
      plain("CamLvl19", "CamLvl19Action", 2, 8, "camTrigger19", "cameraLvl19", "camera1Lvl19", 7,
            kSecond),
      plain("Cam1Lvl19", "CamLvl19Action1", 2, 8, "cam1Trigger19", "camera2Lvl19", "camera3Lvl19",
            7, kSecond),
      plain("CamLvl20", "CamLvl20Action", 2, 9, "camTrigger20", "cameraLvl20", "camera1Lvl20", 7,
            kSecond),
      plain("Cam1Lvl20", "CamLvl20Action1", 2, 9, "cam1Trigger20", "camera2Lvl20", "camera3Lvl20",
            7, kSecond),
  };
  for (CameraShotRow& r : rows) {
    // The helicopter comes into the second camera's view a second in, and flies on for 9 s of
    // driving after the restore; the shot of the next level keeps the split wait without it.
    if (r.sequence == "CamLvl5") {
      // length stays 5, so the second camera shows for 1 + 5 = 6 s, and the helicopter stays out
      // for 5 + 9 = 14 s before atTail hides it.
      r.splitWait = 1;
      r.atSplit = {show("helicopter")};
      r.tailWait = 9;
      r.atTail = {hide("helicopter")};
    } else if (r.sequence == "CamLvl6") {
      r.splitWait = 1;
    }
  }
  return rows;
}

}  // namespace

const std::vector<CameraShotRow>& cameraShotRows() {
  // Built on the first call and not changed afterwards, so the pointers findCameraShot returns
  // stay valid.
  static const std::vector<CameraShotRow> rows = makeRows();
  return rows;
}

// Linear search for the exact name; the first match wins, so a second row with the same sequence
// name would not be found.
const CameraShotRow* findCameraShot(std::string_view sequence) {
  for (const CameraShotRow& r : cameraShotRows())
    if (r.sequence == sequence) return &r;
  return nullptr;
}

// Turns a row into two to five steps, each a list of actions and the wait that follows them.
// CamLvl2 gives opening 2 s, second camera 7 s, restore. CamLvl5 gives opening 2 s, second camera
// 1 s, helicopter 5 s, restore 9 s, helicopter hidden. Cam1Lvl9, with no second camera, gives just
// opening 7 s and restore.
SequenceScript buildCameraShot(const CameraShotRow& row) {
  SequenceScript s{row.sequence, {}};
  const bool twoCameras = !row.secondCam.empty();
  SequenceStep opening;
  opening.actions = {act(StepKind::TrainPre), act(StepKind::DisableTrigger, row.trigger),
                     hide(kGameplayCamera)};
  // Without a second camera no later step would hide the HUD, so it goes here even when
  // hudAtOpening is false.
  if (row.hudAtOpening || !twoCameras) opening.actions.push_back(hide(kHud));
  opening.actions.push_back(show(row.firstCam));
  // A lone camera gets the full length; firstWait counts just when another camera follows.
  opening.wait = twoCameras ? row.firstWait : row.length;
  s.steps.push_back(opening);

  if (twoCameras) {
    SequenceStep second;
    second.actions = {hide(row.firstCam), show(row.secondCam)};
    if (!row.hudAtOpening) second.actions.push_back(hide(kHud));
    // A split moves length to a step of its own, where atSplit runs and the camera stays on.
    // splitWait comes on top of length, not out of it.
    second.wait = row.splitWait > 0 ? row.splitWait : row.length;
    s.steps.push_back(second);
    if (row.splitWait > 0) s.steps.push_back({row.atSplit, row.length});
  }

  // The camera still on at the end, which the restore has to hide; the first one is already hidden
  // when there are two.
  const std::string& last = twoCameras ? row.secondCam : row.firstCam;
  SequenceStep restore;
  restore.actions = {hide(last), show(kGameplayCamera), show(kHud), act(StepKind::TrainPost)};
  // The tail wait follows the restore's actions, so the HUD and the gameplay camera are back while
  // it runs. Without a tail this step is the last and carries the end mark.
  restore.wait = row.tailWait > 0 ? row.tailWait : kEndOfSequence;
  s.steps.push_back(restore);
  if (row.tailWait > 0) s.steps.push_back({row.atTail, kEndOfSequence});
  return s;
}

}  // namespace sw
