// What the tween pass costs a frame, per running tween, and what starting one costs.
#include <benchmark/benchmark.h>

#include "platform/engine/tween.h"

namespace sw {
namespace {

// A frame with N long tweens moving N objects; per_tween is the frame divided by N.
void BM_TweenFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < n; ++i)
    tween::moveLocal(engine.createObject("T" + std::to_string(i)), Axis::X, 1, 1e9)
        .ease(Ease::InOutSine);
  engine.frame();
  for (auto _ : state) engine.frame();
  state.counters["per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenFrame)->Arg(10)->Arg(100)->Arg(1000);

// Starting a sweep as the shine does: a tween with a delay, an ease and a completion, then its
// end and a zero-length jump.
void BM_TweenStartAndFinish(benchmark::State& state) {
  Engine engine;
  SceneObject& o = engine.createObject("Stripe");
  engine.frame();
  for (auto _ : state) {
    tween::moveLocal(o, Axis::X, 1, 0).delay(0).ease(Ease::Linear).onComplete([&o] {
      tween::moveLocal(o, Axis::X, -1, 0);
    });
    engine.frame();
  }
}
BENCHMARK(BM_TweenStartAndFinish);

}  // namespace
}  // namespace sw
