// The store's frame-end and scene-swap commits.
#include "platform/store/store_commit.h"

#include "platform/store/settings_store.h"

namespace sw {

void StoreCommit::frameEnded() {
  if (SettingsStore* s = SettingsStore::current()) s->commitFrame();
}

void StoreCommit::sceneSwapping() {
  if (SettingsStore* s = SettingsStore::current()) s->commit();
}

}  // namespace sw
