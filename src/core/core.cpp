// The automation's view of the level selection and the typed keys.
#include "core/core.h"

#include "core/level_selection.h"
#include "core/settings_keys.h"
#include "platform/automation/script.h"

namespace sw {

// Plugs the game's key table and level selection into the script runner and the settings store
// through static hooks, so those platform classes reach the game's rules by callback.
void installCoreHooks() {
  ScriptRunner::isFloatKey = [](const std::string& k) { return keys::isFloat(k); };
  ScriptRunner::isKnownKey = [](const std::string& k) { return keys::find(k) != nullptr; };
  SettingsStore::mergeRule = [](std::string_view k) {
    const keys::KeyInfo* info = keys::find(k);
    // A key missing from the table merges as Latest.
    return info ? info->merge : StoreMerge::Latest;
  };
  ScriptRunner::registerCommand("select", [](ScriptRunner&, const std::vector<std::string>& w) {
    // The size test comes first, so w[1] and w[2] exist when they are read.
    if (w.size() < 3 || (w[1] != "classic" && w[1] != "cargo"))
      return std::string("expected select classic|cargo N");
    const int n = static_cast<int>(scriptInt(w[2], "select", 0, kLastLevel));
    if (w[1] == "classic")
      LevelSelection::selectClassic(n);
    else
      LevelSelection::selectCargo(n);
    return std::string();
  });
}

}  // namespace sw
