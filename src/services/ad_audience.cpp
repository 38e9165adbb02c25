// The house banner's audience, read from the scene, the level selection and the store.
#include "services/ad_audience.h"

#include <algorithm>

#include "core/level_selection.h"
#include "core/settings_keys.h"
#include "platform/store/settings_store.h"

namespace sw {

// Describes the player to the house banner in two steps: readAdContext gathers the scene, the
// selected level and the stored progress into a plain AdContext, and houseAudience turns that into
// tags without touching the engine or the store. With no settings store the progress fields keep
// their defaults, and the player then has just the first train.
AdContext readAdContext(Engine& engine) {
  AdContext c;
  if (const Scene* s = engine.activeScene()) c.scene = s->name;
  // Classic wins when both flags are 1; with neither set, the level below still comes from the
  // classic selection.
  c.mode = LevelSelection::mode1 == 1 ? 1 : LevelSelection::mode2 == 1 ? 2 : 0;
  c.level = c.mode == 2 ? LevelSelection::curren_levelm2 : LevelSelection::currentLevelM1;
  if (const SettingsStore* st = SettingsStore::current()) {
    // Starts from the stored unlocked level and lets a later grade raise it: reached 3 with a
    // grade on index 5 gives 6, so 3 and 4 count as done too.
    auto done = [&](int mode, const char* reached) {
      int n = std::clamp(st->getInt(reached), 0, kLevelsPerMode);
      for (int i = n; i < kLevelsPerMode; ++i)
        if (st->getInt(keys::bestGrade(mode, i)) > 0) n = i + 1;
      return n;
    };
    c.classicDone = done(1, keys::CurrentLevel);
    c.cargoDone = done(2, keys::CurrentLevelmode2);
    c.trainChosen = st->getInt(keys::TrainChosen);
    for (size_t i = 0; i < c.owned.size(); ++i)
      c.owned[i] = st->getInt(keys::unlockedTrain(static_cast<int>(i))) == 1;
  }
  return c;
}

sdk::HouseAudience houseAudience(const AdContext& c) {
  sdk::HouseAudience a;
  auto level = [](int mode, int i) {
    return std::string("level:") + (mode == 2 ? "cargo:" : "classic:") + std::to_string(i);
  };
  const bool driving = c.scene == "Train simulation";
  // From the train selection on, the level picked is the one the player is about to drive.
  if (c.mode != 0 && (driving || c.scene == "Train Selection")) {
    a.playing.push_back(level(c.mode, c.level));
    a.playing.push_back(c.mode == 2 ? "mode:cargo" : "mode:classic");
  }
  if (driving) a.playing.push_back("train:" + std::to_string(c.trainChosen));
  for (int i = 0; i < std::min(c.classicDone, kLevelsPerMode); ++i) a.has.push_back(level(1, i));
  for (int i = 0; i < std::min(c.cargoDone, kLevelsPerMode); ++i) a.has.push_back(level(2, i));
  if (c.cargoDone > 0) a.has.push_back("mode:cargo");
  for (size_t i = 0; i < c.owned.size(); ++i)
    if (i == 0 || c.owned[i]) a.has.push_back("train:" + std::to_string(i));
  return a;
}

}  // namespace sw
