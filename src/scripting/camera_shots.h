// Camera shots: the train reaches a zone, halts, and two trackside cameras show it.
#pragma once
#include <string>
#include <vector>

#include "scripting/sequence_script.h"

namespace sw {

/// One camera shot as its table row gives it.
struct CameraShotRow {
  std::string sequence;   ///< "CamLvl2"
  std::string starter;    ///< the GameManger operation the zone calls ("CamLvl2Action")
  int mode = 1;           ///< 1 classic, 2 cargo
  int level = 0;          ///< 0..9 within the mode
  std::string trigger;    ///< the zone object whose trigger volume the shot switches off
  std::string firstCam;   ///< shown for firstWait at the opening
  std::string secondCam;  ///< shown for `length` after it; empty: the first camera is the only one
  double length = 7;      ///< the second camera's time (the only camera's, without one)
  bool hudAtOpening = false;  ///< the HUD goes with the gameplay camera, not at the second camera
  double splitWait = 0;       ///< > 0: the second camera's time is split, this much first...
  std::vector<StepAction> atSplit;  ///< ...then these actions, then `length`
  double tailWait = 0;              ///< > 0: after the restore, wait this much...
  std::vector<StepAction> atTail;   ///< ...then these actions end the sequence
  double firstWait = 2;
};

/// Every camera shot of the twenty levels.
const std::vector<CameraShotRow>& cameraShotRows();
/// The row of a shot by its sequence name, or nullptr.
const CameraShotRow* findCameraShot(std::string_view sequence);
/// The shot's steps: opening (train held, zone off, gameplay camera hidden), second camera,
/// restore, and any tail.
SequenceScript buildCameraShot(const CameraShotRow& row);

}  // namespace sw
