// Frame-time figures for --bench-frames.
#include "platform/desktop/frame_bench.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace sw {
namespace {
// Taken while the program's statics are set up: its libraries are loaded, main has not run.
const FrameTimes::Point kProgramStarted = std::chrono::steady_clock::now();
// Shared by both reports below, so whichever is called first prints the first-frame line.
bool g_firstPresented = false;

// Sorts its own copy, since the recorded vectors must keep their frame order, and picks the
// nearest rank without interpolating. Ten values at p = 0.99 give 0.99 * 9 + 0.5 = 9.41, so index
// 9, the largest; p = 1 gives the maximum.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
  return v[i];
}
}  // namespace

double msBetween(FrameTimes::Point a, FrameTimes::Point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void FrameBench::firstFramePresented(FrameTimes::Point at) {
  // The exchange sets the flag and returns its old value, so later calls leave here.
  if (std::exchange(g_firstPresented, true)) return;
  // Flushed at once so a program that starts the game can time the line's arrival.
  std::printf("bench: first frame presented %.1f ms after the program started\n",
              msBetween(kProgramStarted, at));
  std::fflush(stdout);
}

void FrameBench::firstGameFramePresented(FrameTimes::Point at) {
  firstFramePresented(at);
  std::printf("bench: first game frame presented %.1f ms after the program started\n",
              msBetween(kProgramStarted, at));
  // The process's CPU so far, its renderer's threads and what ran before an exec included.
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  std::printf("bench: %.3f CPU-s to the first game frame\n",
              seconds(use.ru_utime) + seconds(use.ru_stime));
  std::fflush(stdout);
}

void FrameBench::record(int frameNumber, const FrameTimes& t, int drawCalls, double vertices) {
  // With the default warm-up of 5, frame 6 is the first one kept.
  if (frameNumber <= warmup_) return;
  frameMs_.push_back(msBetween(t.start, t.end));
  gameMs_.push_back(msBetween(t.start, t.gameDone));
  sceneMs_.push_back(msBetween(t.gameDone, t.sceneDone));
  uiMs_.push_back(msBetween(t.sceneDone, t.uiDone));
  presentMs_.push_back(msBetween(t.uiDone, t.end));
  drawCalls_.push_back(drawCalls);
  vertices_.push_back(vertices);
}

void FrameBench::print(int width, int height, int viewWidth, int viewHeight) const {
  // The vectors grow together in record, so this check also keeps the draw-call average from
  // dividing by zero.
  if (frameMs_.empty()) return;
  double calls = 0;
  for (int c : drawCalls_) calls += c;
  std::printf(
      "bench: %zu frames at %dx%d: median %.2f ms, p99 %.2f ms, max %.2f ms, %.1f draw calls "
      "per frame\n",
      frameMs_.size(), width, height, percentile(frameMs_, 0.5), percentile(frameMs_, 0.99),
      percentile(frameMs_, 1.0), calls / drawCalls_.size());
  std::printf(
      "bench: medians: game %.2f ms, 3D %.2f ms, UI %.2f ms, present %.2f ms; %.0fk scene "
      "vertices per frame; 3D view %dx%d\n",
      percentile(gameMs_, 0.5), percentile(sceneMs_, 0.5), percentile(uiMs_, 0.5),
      percentile(presentMs_, 0.5), percentile(vertices_, 0.5) / 1000, viewWidth, viewHeight);
}

}  // namespace sw
