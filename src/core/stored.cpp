// Stored values through the current settings store.
#include "core/stored.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/log.h"
#include "platform/store/settings_store.h"

namespace sw::stored {

// Asks for the current store on every call and keeps no pointer, so a change of store takes effect
// at the next read or write. addInt is built on getInt and setInt and behaves as they do without a
// store.
int getInt(const std::string& key) {
  SettingsStore* s = SettingsStore::current();
  return s ? s->getInt(key) : 0;
}

float getFloat(const std::string& key) {
  SettingsStore* s = SettingsStore::current();
  return s ? s->getFloat(key) : 0.0f;
}

void setInt(const std::string& key, int v) {
  if (SettingsStore* s = SettingsStore::current())
    s->setInt(key, v);
  else
    log::error("no settings store: '" + key + "' not saved");
}

void addInt(const std::string& key, int delta) {
  // The sum is made in 64 bits because an int would overflow before the clamp could act:
  // 2147483647 + 1 gives 2147483648 here and is stored as 2147483647.
  const int64_t sum = int64_t{getInt(key)} + delta;
  setInt(key, static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

void setFloat(const std::string& key, float v) {
  if (SettingsStore* s = SettingsStore::current())
    s->setFloat(key, v);
  else
    log::error("no settings store: '" + key + "' not saved");
}

}  // namespace sw::stored
