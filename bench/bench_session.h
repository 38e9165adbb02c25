// The game as the benches run it: a whole session in a throwaway data folder of its own.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/register_all.h"
#include "core/level_selection.h"
#include "driving/timer.h"
#include "platform/engine/log.h"

namespace sw::bench {

/// Chooses classic (mode 1) or cargo (mode 2) level `index` with a timer not yet started, as the
/// menus leave them before the gameplay scene loads.
inline void selectLevel(int mode, int index) {
  LevelSelection::reset();
  if (mode == 1) LevelSelection::selectClassic(index);
  if (mode == 2) LevelSelection::selectCargo(index);
  Timer::timeRemaining = Timer::levelTime = 0;
  Timer::timerIsRunning = false;
}

/// The game (types, store, engine) in a fresh folder under the temp folder, removed at the end,
/// so a run never touches saved progress; the log keeps warnings and errors; the train's top
/// speed is the levels' 20.
struct Session {
  std::filesystem::path dir;
  std::unique_ptr<GameSession> game;

  explicit Session(const std::string& name = "run") {
    dir = std::filesystem::temp_directory_path() /
          ("steelway-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    log::setMinLevel(log::Level::Warn);
    game = std::make_unique<GameSession>(dir);
    game->store->setFloat("TrainSpeed", 20);
  }
  ~Session() {
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Engine& engine() { return *game->engine; }
  /// Loads the gameplay scene for a level and runs its first frame, where the level sets itself up.
  void startLevel(int mode, int index) {
    selectLevel(mode, index);
    engine().loadSceneNow("Train simulation");
    engine().frame();
  }
};

}  // namespace sw::bench
