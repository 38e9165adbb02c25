// The saved-progress banner: what the store said at open, drawn over the game for a while.
#include "platform/desktop/store_notice.h"

#include <imgui.h>

#include <algorithm>
#include <utility>

namespace sw {
namespace {
// Long enough to read two lines twice; the banner then fades over its last second.
constexpr double kShowSeconds = 12;
}  // namespace

void StoreNotice::show(const std::string& text, double now) {
  text_ = text;
  shownAt_ = now;
}

void StoreNotice::storageFailed(const std::string& why) {
  failed_ = "Progress cannot be saved in this browser (" + why +
            "): the game goes on, and what is earned now may be lost when the page closes.";
}

void StoreNotice::draw(const OverlayFrame& f) {
  const double now = f.engine.clock().realTime;
  if (!failed_.empty()) show(std::exchange(failed_, {}), now);
  const SettingsStore* s = SettingsStore::current();
  if (s != store_) {  // a new session: say what its store said at open
    store_ = s;
    mode_ = s ? s->mode() : StoreMode::Saving;
    show(s ? s->openMessage() : std::string(), now);
  } else if (s && s->mode() != mode_) {
    if (mode_ == StoreMode::Waiting && s->mode() == StoreMode::Saving)
      show("Saved progress is free again: what was earned meanwhile has been added to it.", now);
    mode_ = s->mode();
  }
  // A full or failing disk is said for as long as it lasts, not only at start.
  const std::string& problem = s ? s->saveProblem() : std::string();
  if (problem != problem_) {
    if (!problem.empty())
      show(problem, now);
    else if (!problem_.empty())
      show("Progress is saved again.", now);
    problem_ = problem;
  }
  const double age = problem_.empty() ? now - shownAt_ : 0;
  if (text_.empty() || age > kShowSeconds) return;
  const float fade = static_cast<float>(std::clamp(kShowSeconds - age, 0.0, 1.0));
  ImFont* font = fonts_.regular ? fonts_.regular : ImGui::GetFont();
  const float size = std::clamp(f.height / 36.0f, 12.0f, 22.0f);
  const float wrap = std::min(f.width * 0.9f, size * 40);
  const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, wrap, text_.c_str());
  const ImVec2 a((f.width - text.x) / 2 - size, size * 0.8f);
  const ImVec2 b(a.x + text.x + 2 * size, a.y + text.y + size * 1.2f);
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  dl.AddRectFilled(a, b, IM_COL32(120, 40, 20, static_cast<int>(230 * fade)), size * 0.5f);
  dl.AddRect(a, b, IM_COL32(255, 214, 90, static_cast<int>(200 * fade)), size * 0.5f, 0, 2.0f);
  dl.AddText(font, size, ImVec2(a.x + size, a.y + size * 0.6f),
             IM_COL32(255, 255, 255, static_cast<int>(255 * fade)), text_.c_str(), nullptr, wrap);
}

}  // namespace sw
