// What loading the gameplay scene costs, and a headless frame of a level while the autopilot
// drives.
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "level/autopilot.h"
#include "platform/automation/automation.h"
#include "platform/engine/log.h"

namespace sw {
namespace {

using bench::Session;

// The whole "Train simulation" load for a level: read and expand the files, build, resolve, awake.
void BM_LoadGameplayScene(benchmark::State& state) {
  Session s;
  const int mode = static_cast<int>(state.range(0)), index = static_cast<int>(state.range(1));
  for (auto _ : state) {
    bench::selectLevel(mode, index);
    s.engine().loadSceneNow("Train simulation");
    s.engine().frame();  // the level sets itself up in its first frame
  }
  state.SetLabel(mode == 1 ? "classic " + std::to_string(index) : "cargo " + std::to_string(index));
}

// One game frame of a level under way: the autopilot drives, zones trigger, cameras follow.
void BM_GameplayFrame(benchmark::State& state) {
  Session s;
  const int mode = static_cast<int>(state.range(0)), index = static_cast<int>(state.range(1));
  bench::selectLevel(mode, index);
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
