// The render-scale trial: the candidate must beat the full-size view by a clear margin to win.
#include "platform/desktop/render_scale_picker.h"

#include <algorithm>

#include "platform/desktop/gl_renderer.h"

namespace sw {
namespace {
constexpr int kSettleFrames = 5;  // the first frames after a change rebuild buffers
constexpr double kMargin = 0.9;   // a smaller view must save a tenth of the draw time

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
}  // namespace

float RenderScalePicker::scaleFor(int width, int height) {
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    candidate_ = autoRenderScale(software_, width, height);
    full_.clear();
    scaled_.clear();
    settle_ = kSettleFrames;
    chosen_ = 1;
    phase_ = candidate_ < 1 ? Phase::Full : Phase::Decided;
  }
  switch (phase_) {
    case Phase::Full:
      return 1;
    case Phase::Candidate:
      return candidate_;
    case Phase::Decided:
      break;
  }
  return chosen_;
}

void RenderScalePicker::frameDrawn(double ms) {
  if (phase_ == Phase::Decided) return;
  if (settle_ > 0) {
    --settle_;
    return;
  }
  std::vector<double>& into = phase_ == Phase::Full ? full_ : scaled_;
  into.push_back(ms);
  if (static_cast<int>(into.size()) < kTrialFrames) return;
  if (phase_ == Phase::Full) {
    phase_ = Phase::Candidate;
    settle_ = kSettleFrames;
    return;
  }
  chosen_ = median(scaled_) < kMargin * median(full_) ? candidate_ : 1.0f;
  phase_ = Phase::Decided;
}

}  // namespace sw
