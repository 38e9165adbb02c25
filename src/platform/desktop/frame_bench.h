// Frame-time figures for --bench-frames: the whole frame and its phases, median, p99 and max.
#pragma once
#include <chrono>
#include <vector>

namespace sw {

/// The moments one drawn frame passed from phase to phase.
struct FrameTimes {
  using Point = std::chrono::steady_clock::time_point;
  Point start, gameDone, sceneDone, uiDone, end;
};

/// Collects frames after a warm-up and prints their figures.
class FrameBench {
 public:
  /// Skips the first `warmup` frames (they build meshes and fonts).
  explicit FrameBench(int warmup = 5) : warmup_(warmup) {}
  /// Prints how long after the program started its first frame reached the screen (once).
  static void firstFramePresented(FrameTimes::Point at);
  /// Prints the same for the first frame the game drew (the first frame too, if none came before:
  /// a scene's first look may).
  static void firstGameFramePresented(FrameTimes::Point at);
  void record(int frameNumber, const FrameTimes& t, int drawCalls, double vertices);
  /// Prints the two summary lines (nothing when no frame was recorded); view is the 3D view's
  /// pixel size.
  void print(int width, int height, int viewWidth, int viewHeight) const;

 private:
  int warmup_;
  std::vector<double> frameMs_, gameMs_, sceneMs_, uiMs_, presentMs_, vertices_;
  std::vector<int> drawCalls_;
};

/// Milliseconds between two moments.
double msBetween(FrameTimes::Point a, FrameTimes::Point b);

}  // namespace sw
