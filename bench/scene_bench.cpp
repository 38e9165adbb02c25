// What loading the gameplay scene costs, and a headless frame of a level while the autopilot
// drives.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/register_all.h"
#include "core/level_selection.h"
#include "level/autopilot.h"
#include "platform/automation/automation.h"
#include "platform/engine/log.h"

namespace sw {
namespace {

// A throwaway data folder, so the bench never touches saved progress.
struct BenchSession {
  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
  BenchSession() {
    log::setMinLevel(log::Level::Warn);
    dir = std::filesystem::temp_directory_path() /
          ("steelway_scene_bench_" + std::to_string(::getpid()));
    session = std::make_unique<GameSession>(dir);
    session->store->setFloat("TrainSpeed", 20);
  }
  ~BenchSession() {
    session.reset();
    std::filesystem::remove_all(dir);
  }
  Engine& engine() { return *session->engine; }
};

void select(int mode, int index) {
  if (mode == 1) LevelSelection::selectClassic(index);
  if (mode == 2) LevelSelection::selectCargo(index);
}

// The whole "Train simulation" load for a level: read and expand the files, build, resolve, awake.
void BM_LoadGameplayScene(benchmark::State& state) {
  BenchSession s;
  const int mode = static_cast<int>(state.range(0)), index = static_cast<int>(state.range(1));
  for (auto _ : state) {
    select(mode, index);
    s.engine().loadSceneNow("Train simulation");
    s.engine().frame();  // the level sets itself up in its first frame
  }
  state.SetLabel(mode == 1 ? "classic " + std::to_string(index) : "cargo " + std::to_string(index));
}

// One game frame of a level under way: the autopilot drives, zones trigger, cameras follow.
void BM_GameplayFrame(benchmark::State& state) {
  BenchSession s;
  const int mode = static_cast<int>(state.range(0)), index = static_cast<int>(state.range(1));
  select(mode, index);
  s.engine().loadSceneNow("Train simulation");
  Automation::autopilot = true;
  for (int i = 0; i < 300; ++i) {  // five seconds: under way before the figures start
    s.engine().frame();
    autopilotStep(s.engine());
  }
  for (auto _ : state) {
    s.engine().frame();
    autopilotStep(s.engine());
  }
  Automation::autopilot = false;
  state.SetLabel(mode == 1 ? "classic " + std::to_string(index) : "cargo " + std::to_string(index));
}

// Cargo level 3 has the most items and paths; classic level 9 adds rain.
BENCHMARK(BM_LoadGameplayScene)->Args({2, 3})->Args({1, 9})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameplayFrame)
    ->Args({2, 3})
    ->Args({1, 9})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw
