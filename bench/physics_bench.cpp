// Cost of one fixed physics step: trigger detection over 1,000 zones with moving bodies, and line
// casts.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace sw {
namespace {

// A level as the game lays it out: zones every 10 m along a track under one level root, and
// trains (a kinematic body with one box per car) moved along it by their transforms.
struct Level {
  Engine engine;
  std::vector<SceneObject*> trains;
  int contacts = 0;

  float length = 0;

  Level(int zones, int bodies, int carsPerBody) : length(zones * 10.0f) {
    SceneObject& root = engine.createObject("Level");
    for (int i = 0; i < zones; ++i) {
      SceneObject& z = engine.createObject("Zone" + std::to_string(i), &root);
      z.setLocalPosition({(i % 3) * 4.0f, 0, i * 10.0f});
      auto* box = z.add<BoxCollider>();
      box->isTrigger = true;
      box->setSize({6, 4, 6});
      z.add<Counter>()->count = &contacts;
    }
    for (int b = 0; b < bodies; ++b) {
      SceneObject& t = engine.createObject("Train" + std::to_string(b));
      t.add<Rigidbody>()->setKinematic(true);
      t.setLocalPosition({0, 0, b * (zones * 10.0f / bodies)});
      for (int c = 0; c < carsPerBody; ++c) {
        SceneObject& car = engine.createObject("Car", &t);
        car.setLocalPosition({0, 0, -c * 12.0f});
        car.add<BoxCollider>()->setSize({3, 4, 11});
      }
      trains.push_back(&t);
    }
  }
  // 30 m/s at 0.02 s steps; a train past the last zone starts again at the first, so however
  // many steps a run takes, every step has trains among zones.
  void step() {
    for (SceneObject* t : trains) {
      Vec3 at = t->localPosition() + Vec3(0, 0, 0.6f);
      if (at.z > length) at.z -= length;
      t->setLocalPosition(at);
    }
    engine.service<PhysicsWorld>().fixedStep();
  }

  struct Counter : Behaviour {
    int* count = nullptr;
    void onTriggerEnter(const TriggerContact&) override { ++*count; }
    void onTriggerStay(const TriggerContact&) override { ++*count; }
  };
};

void BM_TriggerStep(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), 10, static_cast<int>(state.range(1)));
  for (auto _ : state) level.step();
  state.counters["contacts/step"] =
      benchmark::Counter(level.contacts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TriggerStep)
    ->Args({1000, 1})
    ->Args({1000, 6})
    ->Args({4000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_LineCast(benchmark::State& state) {
  Level level(1000, 10, 6);
  SceneObject& wall = level.engine.createObject("Wall");
  wall.layer = 8;
  wall.setLocalPosition({0, 0, 500});
  wall.add<BoxCollider>()->setSize({20, 20, 1});
  PhysicsWorld& world = level.engine.service<PhysicsWorld>();
  RaycastHit hit;
  for (auto _ : state)
    benchmark::DoNotOptimize(world.lineCast({0, 2, 480}, {0, 2, 520}, hit, 1u << 8));
}
BENCHMARK(BM_LineCast)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw
