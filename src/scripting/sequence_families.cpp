// The list of sequence families and the object fields their scripts name.
#include "scripting/sequence_families.h"

#include <algorithm>

#include "scripting/camera_shots.h"
#include "scripting/camera_tour.h"
#include "scripting/cut_scenes.h"
#include "scripting/level_events.h"

namespace sw {
namespace {

// A family from a table whose rows know their sequence, starter and level.
template <class Row>
SequenceFamily family(std::string name, bool once, const std::vector<Row>& rows,
                      SequenceEntry (*entry)(const Row&), const Row* (*find)(std::string_view),
                      SequenceScript (*build)(const Row&)) {
  SequenceFamily f;
  f.name = std::move(name);
  f.oncePerLevel = once;
  for (const Row& r : rows) f.entries.push_back(entry(r));
  f.build = [find, build](std::string_view seq) {
    const Row* r = find(seq);
    if (!r) throw std::invalid_argument("no sequence named '" + std::string(seq) + "'");
    return build(*r);
  };
  return f;
}

// The entry of a row that names its own starter.
template <class Row>
SequenceEntry withStarter(const Row& r) {
  return SequenceEntry{r.sequence, r.starter, r.mode, r.level};
}

std::vector<SequenceFamily> makeFamilies() {
  std::vector<SequenceFamily> out;
  // A shot switches its own zone off, so it cannot start twice; a cut scene and the tour would,
  // and play at most once a level.
  out.push_back(family<CameraShotRow>("camera shot", false, cameraShotRows(),
                                      withStarter<CameraShotRow>, findCameraShot, buildCameraShot));
  out.push_back(family<CutSceneRow>(
      "cut scene", true, cutSceneRows(),
      [](const CutSceneRow& r) {
        return SequenceEntry{r.sequence, "", r.mode, r.level};
      },
      findCutScene, buildCutScene));
  out.push_back(family<CameraTourRow>(
      "camera tour", true, cameraTourRows(),
      [](const CameraTourRow& r) {
        return SequenceEntry{r.sequence, "", 0, -1};
      },
      findCameraTour, buildCameraTour));
  // Level events may start again: a level places a second start past a crossing so that one
  // frozen by a skip still opens.
  out.push_back(family<LevelEventRow>("level event", false, levelEventRows(),
                                      withStarter<LevelEventRow>, findLevelEvent, buildLevelEvent));
  out.push_back(family<RivalLaunchRow>("rival launch", false, rivalLaunchRows(),
                                       withStarter<RivalLaunchRow>, findRivalLaunch,
                                       buildRivalLaunch));
  return out;
}

bool sharedField(const std::string& f) {
  using namespace hostField;
  if (f == kHud || f == kSkip || f == kSound || f == kGameplayCamera || f == kFrontCamera ||
      f == kCameraButton || f.starts_with(kTagPrefix))
    return true;
  return std::find(std::begin(kTourViews), std::end(kTourViews), f) != std::end(kTourViews);
}

}  // namespace

const std::vector<SequenceFamily>& sequenceFamilies() {
  static const std::vector<SequenceFamily> families = makeFamilies();
  return families;
}

std::optional<std::pair<const SequenceFamily*, const SequenceEntry*>> findSequence(
    std::string_view sequence) {
  for (const SequenceFamily& f : sequenceFamilies())
    for (const SequenceEntry& e : f.entries)
      if (e.sequence == sequence) return std::make_pair(&f, &e);
  return std::nullopt;
}

const std::vector<std::string>& sequenceObjectFields() {
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> out;
    for (const SequenceFamily& f : sequenceFamilies())
      for (const SequenceEntry& e : f.entries)
        for (const std::string& field : scriptFields(f.build(e.sequence)))
          if (!sharedField(field) && std::find(out.begin(), out.end(), field) == out.end())
            out.push_back(field);
    return out;
  }();
  return fields;
}

}  // namespace sw
