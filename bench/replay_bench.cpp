// What recording costs a frame, and how fast a record plays back headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench_session.h"
#include "level/autopilot.h"
#include "level/drive_records.h"
#include "platform/automation/automation.h"
#include "platform/automation/replay.h"
#include "platform/automation/script.h"
#include "platform/ui/pointer_router.h"

namespace sw {
namespace {

using bench::Session;

// A level driven by a player's hands: the throttle moved every 10th frame (a dragging finger
// moves it every frame for a second or two, a key ten times a second), the brake pressed and let
// go now and then; with the drive recorder on (1) or off (0). us_per_frame is the whole frame.
void BM_DriveFrame(benchmark::State& state) {
  const bool recording = state.range(0) != 0;
  Session s(recording ? "on" : "off");
  std::unique_ptr<DriveRecords> drives;
  if (recording) drives = std::make_unique<DriveRecords>(s.engine(), s.dir);
  constexpr int kFrames = 60 * 30;
  double wall = 0;
  uint64_t inputs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::selectLevel(1, 2);
    s.engine().loadSceneNow("Train simulation");
    SceneObject* throttle = s.engine().findObject("/Canvas/HUD/Throttle");
    SceneObject* brake = s.engine().findObject("/Canvas/HUD/BrakeButton");
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      if (i % 10 == 0 && throttle) {
        sendSliderValue(*throttle, 0.3f + 0.05f * static_cast<float>((i / 10) % 10));
        ++inputs;
      }
      if (i % 240 == 100 && brake) sendPointerDown(*brake);
      if (i % 240 == 160 && brake) sendPointerUp(*brake);
      s.engine().frame();
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  drives.reset();
  state.counters["us_per_frame"] = wall * 1e6 / (kFrames * static_cast<double>(state.iterations()));
  state.counters["inputs_per_frame"] =
      static_cast<double>(inputs) / (kFrames * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DriveFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One recorded input: the tap, the line and its checksum (a drag records one a frame).
void BM_RecordOneInput(benchmark::State& state) {
  Session s("input");
  InputRecorder rec(s.engine(), currentFacts(s.engine()), {}, 1u << 30);
  const std::vector<std::string> words{"/Canvas/HUD/Throttle", "0.45"};
  for (auto _ : state) rec.add("slider", words);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordOneInput);

// A whole autopilot drive of classic level index 0 played back headless from its record:
// x_realtime is simulated seconds per wall second.
void BM_ReplayHeadless(benchmark::State& state) {
  std::string text;
  {
    Session s("make");
    installAutopilot();
    InputRecorder rec(s.engine(), currentFacts(s.engine()));
    ScriptRunner runner(s.engine());
    runner.runText(
        "store TrainSpeed 20\nselect classic 0\nload \"Train simulation\"\nframes 1\n"
        "autopilot on\nwait-until /Canvas/CompletePanel active 120\nautopilot off\n",
        "bench");
    text = rec.finish(RecordHooks::results(s.engine()));
  }
  const Record record = parseRecord(text, "bench");
  double wall = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Session s("play");
    Automation::autopilot = false;
    resetAutopilotRoad();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const auto out = replayHeadless(s.engine(), record);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    frames += out.frames;
    if (!out.problem.empty()) state.SkipWithError(out.problem.c_str());
  }
  Automation::autopilot = false;
  state.counters["x_realtime"] = static_cast<double>(frames) / 60.0 / wall;
  state.counters["frames"] = static_cast<double>(record.frames);
}
BENCHMARK(BM_ReplayHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace sw
