// The camera tour's table and its builder.
#include "scripting/camera_tour.h"

#include "scripting/cut_scenes.h"

namespace sw {

using namespace hostField;
using namespace steps;

const std::vector<CameraTourRow>& cameraTourRows() {
  static const std::vector<CameraTourRow> rows = {
      {"CutSceneCamPos", {kTourViews[0], kTourViews[1], kTourViews[2]}, {2, 2, 9}, 1},
  };
  return rows;
}

const CameraTourRow* findCameraTour(std::string_view sequence) {
  for (const CameraTourRow& r : cameraTourRows())
    if (r.sequence == sequence) return &r;
  return nullptr;
}

// For the table's row the skip button comes up at 2 s, the restore at 2 + 2 + 9 = 13 s and the
// closing at 15 s.
SequenceScript buildCameraTour(const CameraTourRow& row) {
  SequenceScript s{row.sequence, {}};
  for (size_t i = 0; i < row.views.size(); ++i) {
    // A view with no matching wait gets 0, and surplus waits are ignored.
    SequenceStep step{{}, i < row.waits.size() ? row.waits[i] : 0};
    if (i == 0) {
      step.actions = {show(kSound), hide(kHud)};
    } else {
      // Views count from 0, so 1 means the button appears as the second view replaces the first.
      if (static_cast<int>(i) == row.skipFromView) step.actions.push_back(show(kSkip));
      step.actions.push_back(hide(row.views[i - 1]));
    }
    step.actions.push_back(show(row.views[i]));
    s.steps.push_back(step);
  }
  SequenceStep restore{{}, 2};
  // back() is undefined on an empty vector, so a tour without views skips this.
  if (!row.views.empty()) restore.actions.push_back(hide(row.views.back()));
  for (StepAction a : {hide(kSkip), show(kGameplayCamera), show(kHud)})
    restore.actions.push_back(a);
  s.steps.push_back(restore);
  s.steps.push_back(closingStep());
  return s;
}

}  // namespace sw
