// What a frame costs per component, and what loading a medium-sized scene costs.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {
namespace {

// The cheapest real component: an update that touches its own state.
class BenchTicker : public Behaviour {
 public:
  int ticks = 0;
  Ref<Text> label;
  void update() override { ++ticks; }
  void Tick() { ++ticks; }
  static void describe(TypeInfo<BenchTicker>& t) {
    t.field("ticks", &BenchTicker::ticks)
        .field("label", &BenchTicker::label)
        .op("Tick", &BenchTicker::Tick);
  }
};

void registerBenchTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  registerUiTypes(registry());
  registry().add<BenchTicker>("BenchTicker");
}

// One frame with N trivial update()s; the per_component counter is the frame divided by N.
void BM_FramePerComponent(benchmark::State& state) {
  registerBenchTypes();
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < n; ++i) engine.createObject("T" + std::to_string(i)).add<BenchTicker>();
  engine.frame();  // starts
  for (auto _ : state) engine.frame();
  state.counters["per_component"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerComponent)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A component that takes no per-frame callback, like most of a level's (texts, colliders, control
// points): a frame over N of them should cost next to nothing.
class BenchPassive : public Behaviour {
 public:
  int value = 0;
};

void BM_FramePassiveComponents(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < n; ++i) engine.createObject("P" + std::to_string(i)).add<BenchPassive>();
  engine.frame();  // starts
  for (auto _ : state) engine.frame();
}
BENCHMARK(BM_FramePassiveComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A menu-sized scene: 40 panels of 12 controls each (about 520 objects, 1000 components), with
// references and button bindings for the resolve pass.
json mediumScene() {
  json objects = json::array();
  json panels = json::array();
  for (int p = 0; p < 40; ++p) {
    json controls = json::array();
    for (int c = 0; c < 12; ++c) {
      const std::string name = "C" + std::to_string(c);
      const std::string path = "/Canvas/P" + std::to_string(p) + "/" + name;
      controls.push_back(
          {{"name", name},
           {"position", {c * 10, p * 5, 0}},
           {"components",
            {{{"type", "Text"}, {"text", "Label " + std::to_string(c)}, {"fontSize", 20}},
             {{"type", "Button"},
              {"onClick",
               {{{"target", "/Logic"}, {"op", "BenchTicker.Tick"}},
                {{"target", path}, {"op", "SetActive"}, {"arg", true}}}}},
             {{"type", "BenchTicker"}, {"label", path}}}}});
    }
    panels.push_back(
        {{"name", "P" + std::to_string(p)}, {"active", p == 0}, {"children", controls}});
  }
  objects.push_back({{"name", "Logic"}, {"components", {{{"type", "BenchTicker"}}}}});
  objects.push_back({{"name", "Canvas"}, {"children", panels}});
  return {{"objects", objects}};
}

void BM_LoadMediumScene(benchmark::State& state) {
  registerBenchTypes();
  log::setMinLevel(log::Level::Warn);
  const json data = mediumScene();
  Engine engine;
  for (auto _ : state)
    engine.loadSceneJson(data, "Medium", "medium.json");  // unloads the last copy too
  int objects = 0;
  engine.walk([&](SceneObject&) { ++objects; });
  state.counters["objects"] = objects;
  log::setMinLevel(log::Level::Info);
}
BENCHMARK(BM_LoadMediumScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw
