// The store's commit as a system of the engine: dirty values go at each frame end and before a
// scene swap.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Commits the current SettingsStore (if one is open) in one transaction at every frame end
/// (SettingsStore::commitFrame) and in full before a built scene replaces the active one. The
/// app installs it (engine.service<StoreCommit>()); the engine itself knows no store.
class StoreCommit : public System {
 public:
  explicit StoreCommit(Engine&) {}
  void frameEnded() override;
  void sceneSwapping() override;
};

}  // namespace sw
