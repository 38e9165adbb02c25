// Which level and track a gameplay-scene load builds: the ones the level start will show.
#include "level/selected_level.h"

#include "core/level_record.h"
#include "level/game_manger.h"
#include "platform/engine/scene_loader.h"
#include "platform/track/track_train.h"

namespace sw {
namespace {

GameManger* findGameManger(const SceneObject& o) {
  if (auto* gm = o.get<GameManger>()) return gm;
  for (const auto& c : o.children())
    if (!c->unbuilt())
      if (GameManger* gm = findGameManger(*c)) return gm;
  return nullptr;
}

template <class T>
SceneObject* at(const std::vector<Ref<T>>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)].get() : nullptr;
}

}  // namespace

std::vector<SceneObject*> selectedLevelParts(Scene& scene) {
  GameManger* gm = nullptr;
  for (const auto& r : scene.roots())
    if ((gm = findGameManger(*r))) break;
  if (!gm) return {};
  // The same choice as GameManger::UnlockLevel and SetPositions make. With no mode chosen no
  // level shows and the train stays on the track its own data names, so that one is built.
  const std::optional<CurrentLevel> level = currentLevel();
  if (!level) {
    std::vector<SceneObject*> parts;
    for (const auto& r : scene.roots())
      if (auto* train = r->get<TrackTrain>())
        for (SceneObject* p : scene.partsAwaitedBy(*train)) parts.push_back(p);
    return parts;
  }
  std::vector<SceneObject*> parts = {
      at(level->classic() ? gm->levelsArray : gm->mode_2_leves, level->index)};
  if (level->record) parts.push_back(at(gm->splineArray, gm->trackIndexOf(level->record->track)));
  return parts;
}

void registerSelectedLevelParts() {
  SceneLoader::registerNeededParts("selected level", selectedLevelParts);
}

}  // namespace sw
