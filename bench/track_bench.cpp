// Cost of the train rig per frame: a 12-car train running over a long chained network.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "driving/driving.h"
#include "platform/engine/engine.h"
#include "platform/track/track.h"
#include "platform/track/track_train.h"

namespace {
using sw::json;

constexpr int kPaths = 60;
constexpr int kPointsPerPath = 12;
constexpr float kPointGap = 40;

// A winding line of kPaths paths chained end to start, each with a side spur at its middle point
// that the designated follow-up declines, so every pass runs the link logic too.
json network() {
  json paths = json::array();
  float angle = 0;
  sw::Vec3 at{0, 0, 0};
  for (int p = 0; p < kPaths; ++p) {
    json pts = json::array();
    json spur = json::array();
    for (int k = 0; k < kPointsPerPath; ++k) {
      if (k > 0) {
        angle += std::sin(static_cast<float>(p * kPointsPerPath + k) * 0.7f) * 0.15f;
        at += sw::Vec3(std::sin(angle), 0, std::cos(angle)) * kPointGap;
      }
      const json pos = json::array({at.x, at.y, at.z});
      if (k == kPointsPerPath / 2) {
        const std::string here = "@P" + std::to_string(p) + ":" + std::to_string(k);
        pts.push_back({{"position", pos},
                       {"links", {"@S" + std::to_string(p) + ":0", here}},
                       {"followUp", here}});
        spur.push_back(pos);
        spur.push_back(json::array({at.x + 30, at.y, at.z + 30}));
      } else {
        pts.push_back(pos);
      }
    }
    json path = {{"name", "P" + std::to_string(p)}, {"points", pts}};
    if (p + 1 < kPaths) path["next"] = "@P" + std::to_string(p + 1) + ":0";
    paths.push_back(path);
    paths.push_back({{"name", "S" + std::to_string(p)}, {"points", spur}});
  }
  return {{"name", "Track"}, {"expand", {{"kind", "track"}, {"paths", paths}}}};
}

json train(int cars) {
  json list = json::array(), children = json::array();
  for (int i = 0; i < cars; ++i) {
    const std::string n = "Car" + std::to_string(i);
    list.push_back("/Train/" + n);
    children.push_back({{"name", n}});  // the rig makes the three followers
  }
  return {{"name", "Train"},
          {"components", json::array({{{"type", "TrackTrain"},
                                       {"Spline", "/Track/P0"},
                                       {"Position", 200},
                                       {"CarGap", 1},
                                       {"CarLength", 14},
                                       {"Cars", list}}})},
          {"children", children}};
}

struct Rig {
  sw::Engine engine;
  sw::TrackTrain* rig = nullptr;
  explicit Rig(int cars) {
    sw::registerTrackTypes(sw::registry());
    sw::registerDrivingTypes(sw::registry());
    engine.loadSceneJson({{"objects", json::array({network(), train(cars)})}}, "bench",
                         "track_bench");
    engine.frame();
    rig = sw::TrackTrain::instance.get();
    rig->Speed = 30;
    last = engine.findObject("/Track/P" + std::to_string(kPaths - 1))->get<sw::SplinePath>();
  }
  // Back to the start before the head nears the far end of the line.
  void rewindIfNeeded() {
    if (rig->headFrontAxle()->path.get() == last) rig->setup();
  }
  const sw::SplinePath* last = nullptr;
};

void BM_RigStep12Cars(benchmark::State& state) {
  Rig r(12);
  for (auto _ : state) {
    r.rig->step(0.5f);  // 30 units/s at 60 frames/s
    r.rewindIfNeeded();
  }
  state.SetItemsProcessed(state.iterations() * 36);
  state.counters["followers"] = 36;
}
BENCHMARK(BM_RigStep12Cars);

void BM_FrameWithRig12Cars(benchmark::State& state) {
  Rig r(12);
  for (auto _ : state) {
    r.engine.frame();
    r.rewindIfNeeded();
  }
}
BENCHMARK(BM_FrameWithRig12Cars);

}  // namespace
