// The automatic render scale: full size on graphics hardware; on a software rasteriser a large
// window tries a smaller 3D view against the full one and keeps whichever draws faster.
#pragma once
#include <vector>

namespace sw {

/// Decides the render scale frame by frame from the drawable size and measured draw times.
class RenderScalePicker {
 public:
  /// Frames each side of a trial is measured over (after a few settling frames).
  static constexpr int kTrialFrames = 40;

  explicit RenderScalePicker(bool softwareRenderer) : software_(softwareRenderer) {}
  /// The scale to draw the next frame at, for a drawable of this pixel size.
  float scaleFor(int width, int height);
  /// How long the frame drawn at the last scaleFor() took to draw (3D and UI), in ms.
  void frameDrawn(double ms);
  /// True once the trial for the current size has chosen.
  bool decided() const { return phase_ == Phase::Decided; }
  /// The scale the last trial chose (1 before any).
  float chosen() const { return chosen_; }

 private:
  enum class Phase { Full, Candidate, Decided };
  bool software_;
  int width_ = 0, height_ = 0;
  float candidate_ = 1, chosen_ = 1;
  Phase phase_ = Phase::Decided;
  int settle_ = 0;
  std::vector<double> full_, scaled_;
};

}  // namespace sw
