// The camera tour: three views in turn while the train runs on under the HUD-less screen.
#pragma once
#include <string>
#include <vector>

#include "scripting/sequence_script.h"

namespace sw {

/// One camera tour as its table row gives it.
struct CameraTourRow {
  std::string sequence;            ///< "CutSceneCamPos"; the level data starts it by this name
  std::vector<std::string> views;  ///< the views in turn
  std::vector<double> waits;       ///< how long each view shows
  int skipFromView = 1;            ///< the skip button comes up with this view
};

/// Every camera tour.
const std::vector<CameraTourRow>& cameraTourRows();
/// The row of a tour by its sequence name, or nullptr.
const CameraTourRow* findCameraTour(std::string_view sequence);
/// The tour's steps (no brake hold): the views in turn, the restore, the closing.
SequenceScript buildCameraTour(const CameraTourRow& row);

}  // namespace sw
