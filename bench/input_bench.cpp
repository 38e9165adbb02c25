// What a key costs in a running level: a throttle key pressed and let go through the key table,
// and the first key after the scene loads, which looks up the table's targets for that scene.
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "platform/ui/input_map.h"
#include "platform/ui/ui_layout.h"

namespace sw {
namespace {

using bench::Session;

// Classic level 1, two seconds in, the HUD laid out as a 1280x720 window lays it out.
struct KeyLevel {
  Session s{"keys"};
  UiLayout layout;
  InputMap& keys = s.engine().service<InputMap>();
  void start() {
    s.startLevel(1, 0);
    for (int i = 0; i < 120; ++i) s.engine().frame();
    layout.build(s.engine(), 1280, 720);
    keys.setLayout(&layout);
  }
  ~KeyLevel() { keys.setLayout(nullptr); }
};

// W up a step and S down again, each pressed and let go: four keys an iteration.
void BM_ThrottleKeys(benchmark::State& state) {
  KeyLevel k;
  k.start();
  for (auto _ : state) {
    k.keys.press("W");
    k.keys.release("W");
    k.keys.press("S");
    k.keys.release("S");
  }
  state.SetItemsProcessed(state.iterations() * 4);
}

// The first key of a freshly loaded level: one walk of the scene finds every row's targets.
void BM_FirstKeyAfterLoad(benchmark::State& state) {
  KeyLevel k;
  for (auto _ : state) {
    state.PauseTiming();
    k.start();
    state.ResumeTiming();
    k.keys.press("W");
    k.keys.release("W");
  }
}

BENCHMARK(BM_ThrottleKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstKeyAfterLoad)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw
