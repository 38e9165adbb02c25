// What the game's own simulation costs: a minute of a level under the autopilot, and the load of
// the gameplay scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench_session.h"
#include "level/autopilot.h"
#include "platform/audio/audio_clip.h"
#include "platform/automation/automation.h"

namespace sw {
namespace {

using bench::Session;

// One simulated minute of a level driven by the autopilot (the level restarts when it ends, as the
// autopilot's road does). The ratio counter is simulated seconds per wall second.
void BM_AutopilotMinute(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int index = static_cast<int>(state.range(1));
  Session s;
  installAutopilot();
  constexpr int kFrames = 60 * 60;
  double wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    resetAutopilotRoad();
    Automation::autopilot = false;
    s.startLevel(mode, index);
    Automation::autopilot = true;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      s.engine().frame();
      Automation::afterFrame(s.engine());
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Automation::autopilot = false;
  const double simulated = 60.0 * static_cast<double>(state.iterations());
  state.counters["x_realtime"] = simulated / wall;
  state.counters["us_per_frame"] = wall * 1e6 / (kFrames * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AutopilotMinute)
    ->Args({1, 9})
    ->Args({1, 0})
    ->Args({2, 9})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Loading the gameplay scene for a level: parse, create, resolve and the first frame's awakes.
void BM_LoadGameplayScene(benchmark::State& state) {
  Session s;
  for (auto _ : state) s.startLevel(1, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LoadGameplayScene)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw
