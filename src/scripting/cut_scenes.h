// Cut scenes: the train halts, one or two scene cameras show the scene, the player may skip.
#pragma once
#include <string>
#include <vector>

#include "scripting/sequence_script.h"

namespace sw {

/// When the skip button comes up.
enum class SkipFrom { SecondStep, Opening, Never };

/// One cut scene as its table row gives it.
struct CutSceneRow {
  std::string sequence;  ///< "CutScene01"; the level data starts it by this name
  int mode = 1;          ///< 1 classic, 2 cargo
  int level = 0;         ///< 0..9 within the mode
  std::string firstCam;  ///< shown at the opening
  double firstWait = 2;
  std::string secondCam;   ///< replaces the first at the second step; empty: the first stays
  double secondWait = 0;   ///< 0: no second step, the restore follows the opening
  double hiddenEarly = 0;  ///< > 0: the camera is hidden this long before the restore
  SkipFrom skip = SkipFrom::SecondStep;
};

/// Every cut scene of the twenty levels.
const std::vector<CutSceneRow>& cutSceneRows();
/// The row of a cut scene by its sequence name, or nullptr.
const CutSceneRow* findCutScene(std::string_view sequence);
/// The cut scene's steps: opening (HUD gone, train held, camera and sound shown), second step
/// with the skip button, restore, and the closing that brings the music back.
SequenceScript buildCutScene(const CutSceneRow& row);
/// The closing step shared by the cut scenes and the camera tour: sound object hidden, the
/// volume from the slider with the horn, the music again after 1 s.
SequenceStep closingStep();

}  // namespace sw
