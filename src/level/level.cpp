// Registration of the level folder, its expander, the autopilot and the result check for scripts.
#include "level/level.h"

#include "core/level_record.h"
#include "core/level_selection.h"
#include "core/settings_keys.h"
#include "driving/timer.h"
#include "level/autopilot.h"
#include "level/body_mount.h"
#include "level/drive_records.h"
#include "level/game_manger.h"
#include "level/level_expander.h"
#include "level/level_rules.h"
#include "level/replay_watch.h"
#include "level/selected_level.h"
#include "platform/automation/script.h"
#include "platform/store/settings_store.h"

namespace sw {
namespace {

// `expect-result COINS_BEFORE PROGRESS_BEFORE`: the complete panel shows the reward for the time
// the countdown really ran, and the store holds the credited coins and the progress rule's value.
std::string expectResult(ScriptRunner&, const std::vector<std::string>& w) {
  // The first word is the command itself, so three words guarantee that w[1] and w[2] can be read
  // below.
  if (w.size() < 3) return "expected expect-result COINS_BEFORE PROGRESS_BEFORE";
  GameManger* gm = GameManger::gm.get();
  if (!gm) return "no level is running";
  if (!gm->CompletePanel || !gm->CompletePanel->activeInHierarchy())
    return "the complete panel is not showing";
  // Both times become whole numbers before the subtraction, so the clock, bonus and reward below
  // share one integer. A level of 200 with 125 remaining gives 75: the clock gets 1 and 15, the
  // bonus is 150 and the reward text must be "+1050".
  const int taken = saturatingInt(Timer::levelTime) - saturatingInt(Timer::timeRemaining);
  const int reward = 900 + level::timeBonusFor(taken);
  const std::string wantTime = level::twoDigitClock(taken / 60, taken % 60);
  if (gm->timeText->text != wantTime)
    return "expected time \"" + wantTime + "\", got \"" + gm->timeText->text + "\"";
  const std::string wantReward = "+" + std::to_string(reward);
  if (gm->rewardText->text != wantReward)
    return "expected reward \"" + wantReward + "\" for " + std::to_string(taken) + " s, got \"" +
           gm->rewardText->text + "\"";
  SettingsStore* s = SettingsStore::current();
  if (!s) return "no store is open";
  // Coins saturate at the int32 maximum, as the reward does.
  const int64_t coinsBefore = scriptInt(w[1], "COINS_BEFORE", 0, INT32_MAX);
  // The sum is made in 64 bits and capped before narrowing, so a starting balance near the int32
  // maximum cannot overflow.
  const int coins = static_cast<int>(std::min<int64_t>(coinsBefore + reward, INT32_MAX));
  if (s->getInt(keys::TotalScore) != coins)
    return "expected TotalScore " + std::to_string(coins) + ", got " +
           std::to_string(s->getInt(keys::TotalScore));
  const std::optional<CurrentLevel> level = currentLevel();
  if (!level) return "no level is chosen";
  const bool classic = level->classic();
  const int index = level->index;
  const int before = static_cast<int>(scriptInt(w[2], "PROGRESS_BEFORE", 0, INT32_MAX));
  // Progress moves only when the level played is at or past the stored value, and never from the
  // last level. With 3 stored, finishing index 3 expects 4, while replaying index 1 expects 3
  // again.
  const int progress = index != kLastLevel && index >= before ? index + 1 : before;
  // Classic levels and the other mode keep separate progress, so the check must read the key of
  // the mode just played.
  const char* key = classic ? keys::CurrentLevel : keys::CurrentLevelmode2;
  if (s->getInt(key) != progress)
    return std::string("expected ") + key + " " + std::to_string(progress) + ", got " +
           std::to_string(s->getInt(key));
  // An empty string means every check held; each earlier return is the message of the first one
  // that failed.
  return {};
}

}  // namespace

void registerLevelTypes(Registry& r) {
  // Level expansion looks this type up by name to learn which item names fill its reference
  // fields. Without it, items would still be built but none would be wired by name.
  r.add<GameManger>("GameManger");
  r.add<BodyMount>("BodyMount");
  r.add<ReplayButton>("ReplayButton");
  r.add<ReplayControl>("ReplayControl");
  r.add<ReplayBar>("ReplayBar");
  registerLevelExpander();
  registerSelectedLevelParts();
  installAutopilot();
  installRecordHooks();
  ScriptRunner::registerCommand("expect-result", expectResult);
}

}  // namespace sw
