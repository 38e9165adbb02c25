// Stored values through the current settings store.
#include "core/stored.h"

#include "platform/engine/log.h"
#include "platform/store/settings_store.h"

namespace sw::stored {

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

void setFloat(const std::string& key, float v) {
  if (SettingsStore* s = SettingsStore::current())
    s->setFloat(key, v);
  else
    log::error("no settings store: '" + key + "' not saved");
}

}  // namespace sw::stored
