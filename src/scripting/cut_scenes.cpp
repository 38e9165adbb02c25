// The cut scenes' table and their one builder.
#include "scripting/cut_scenes.h"

namespace sw {
namespace {

using namespace hostField;
using namespace steps;

CutSceneRow twoCameras(const char* seq, int level, const char* first, const char* second,
                       double secondWait, SkipFrom skip = SkipFrom::SecondStep) {
  CutSceneRow r;
  r.sequence = seq;
  r.mode = 1;
  r.level = level;
  r.firstCam = first;
  r.firstWait = 2;
  r.secondCam = second;
  r.secondWait = secondWait;
  r.skip = skip;
  return r;
}

// The cargo cut scenes keep one camera: a second of opening, then the skip button.
CutSceneRow oneCamera(const char* seq, int level, const char* cam, double secondWait) {
  // secondCam stays empty, so the second step keeps this camera and just adds the skip button.
  CutSceneRow r;
  r.sequence = seq;
  r.mode = 2;
  r.level = level;
  r.firstCam = cam;
  r.firstWait = 1;
  r.secondWait = secondWait;
  return r;
}

std::vector<CutSceneRow> makeRows() {
  std::vector<CutSceneRow> rows = {
      twoCameras("CutScene01", 0, "cutCam1Lvl1", "cutCam2Lvl1", 5),
      twoCameras("CutScene02", 1, "cutCam1Lvl2", "cutCam2Lvl2", 2),
      twoCameras("CutScene002", 1, "cam1Lvl2", "cam2Lvl2", 4, SkipFrom::Never),
      twoCameras("CutScene03", 2, "cutCam1Lvl3", "cutCam2Lvl3", 3),
      twoCameras("CutScene04", 3, "cutCam1Lvl4", "cutCam2Lvl4", 5),
      twoCameras("CutScene05", 4, "cutCam1Lvl5", "cutCam2Lvl5", 5),
      oneCamera("CutScene2Mode01", 0, "cutCamLvl11", 4),
      oneCamera("CutScene3Mode01", 1, "cutCamLvl12", 6),
      oneCamera("CutScene4Mode01", 2, "cutCamLvl13", 4),
      oneCamera("CutScene5Mode01", 3, "cutCamLvl14", 4),
      oneCamera("CutScene6Mode01", 4, "cutCamLvl15", 4),
      oneCamera("CutScene7Mode01", 5, "cutCamLvl16", 5),
      oneCamera("CutScene8Mode01", 6, "cutCamLvl17", 5),
      oneCamera("CutScene9Mode01", 7, "cutCamLvl18", 5),
      oneCamera("CutScene10Mode01", 8, "cutCamLvl19", 5),
      oneCamera("CutScene11Mode01", 9, "cutCamLvl20", 0),
  };
  for (CutSceneRow& r : rows) {
    // Adds a step that hides the camera 1 s before the restore: 1 s opening, 6 s second step, 1 s
    // hidden, 2 s restore, so the closing begins at 10 s.
    if (r.sequence == "CutScene3Mode01") r.hiddenEarly = 1;
    if (r.sequence == "CutScene11Mode01") {
      // secondWait is 0 in this row, so there is no second step to bring up the skip button; the
      // opening has to show it and carry the whole 4.5 s.
      r.firstWait = 4.5;
      r.skip = SkipFrom::Opening;
    }
  }
  return rows;
}

}  // namespace

const std::vector<CutSceneRow>& cutSceneRows() {
  // Built once and not changed afterwards, so pointers from findCutScene stay valid.
  static const std::vector<CutSceneRow> rows = makeRows();
  return rows;
}

const CutSceneRow* findCutScene(std::string_view sequence) {
  for (const CutSceneRow& r : cutSceneRows())
    if (r.sequence == sequence) return &r;
  return nullptr;
}

// Carries kEndOfSequence, so it has to be the last step a builder adds.
SequenceStep closingStep() {
  return {{hide(kSound), act(StepKind::SoundBtnHud), act(StepKind::PlayMusic, {}, 1)},
          kEndOfSequence};
}

// CutScene01 gives opening 2 s, second camera 5 s, restore 2 s, then the closing at 9 s. A row
// with secondWait 0 skips the whole second step, its camera change included.
SequenceScript buildCutScene(const CutSceneRow& row) {
  SequenceScript s{row.sequence, {}};
  // The gameplay camera stays shown underneath: the cut-scene cameras draw over it.
  SequenceStep opening{{hide(kHud), act(StepKind::TrainPre), show(row.firstCam), show(kSound)},
                       row.firstWait};
  if (row.skip == SkipFrom::Opening) opening.actions.push_back(show(kSkip));
  s.steps.push_back(opening);

  // Follows the camera now on, so that the later steps hide the right one whether or not a second
  // replaced it.
  std::string shown = row.firstCam;
  if (row.secondWait > 0) {
    SequenceStep second{{}, row.secondWait};
    if (row.skip == SkipFrom::SecondStep) second.actions.push_back(show(kSkip));
    if (!row.secondCam.empty()) {
      second.actions.push_back(hide(row.firstCam));
      second.actions.push_back(show(row.secondCam));
      shown = row.secondCam;
    }
    s.steps.push_back(second);
  }
  // The restore hides the same camera again, so it needs no special case for rows with this step.
  if (row.hiddenEarly > 0) s.steps.push_back({{hide(shown)}, row.hiddenEarly});

  SequenceStep restore{{hide(shown)}, 2};
  // Goes with the two places that can show the button; with Never it is left untouched.
  if (row.skip != SkipFrom::Never) restore.actions.push_back(hide(kSkip));
  for (StepAction a : {show(kGameplayCamera), show(kHud), act(StepKind::TrainPost)})
    restore.actions.push_back(a);
  s.steps.push_back(restore);
  s.steps.push_back(closingStep());
  return s;
}

}  // namespace sw
