// What the house banner is told about the player, so it never advertises what is on screen.
#pragma once
#include <array>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/house_ads.h"

namespace sw {

/// The player's situation as the ads see it.
struct AdContext {
  std::string scene;    ///< the scene on screen
  int mode = 0;         ///< the mode picked: 1 classic, 2 cargo, 0 none yet
  int level = 0;        ///< the level index picked in that mode
  int classicDone = 0;  ///< classic levels completed (they unlock in order)
  int cargoDone = 0;    ///< cargo levels completed
  int trainChosen = 0;
  std::array<bool, 6> owned{};  ///< "UnlockedTrain" + index
};

/// The situation of the running game: its scene, the level selection and the stored progress (a
/// level is done below the unlocked one, or when it has a grade: the last one of a mode unlocks
/// nothing).
AdContext readAdContext(Engine& engine);

/// What the player is playing (the level picked, from the train selection on, its mode, and in
/// the level the train driven) and has (the levels done, the cargo mode once begun, the trains
/// owned; the first train is everyone's).
sdk::HouseAudience houseAudience(const AdContext& c);

}  // namespace sw
