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

void StoreNotice::setStorageProblem(const std::string& why) {
  // Browsers end their reasons with a full stop; inside the brackets it reads as a stray one.
  const std::string reason =
      !why.empty() && why.back() == '.' ? why.substr(0, why.size() - 1) : why;
  storage_ = reason.empty() ? std::string()
                            : "Progress cannot be saved in this browser (" + reason +
                                  "): the game goes on and keeps trying; what is earned meanwhile "
                                  "may be lost when the page closes.";
}

void StoreNotice::refresh(double now) {
  now_ = now;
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
  // A full or failing disk, or storage that refuses the page's copy, is said for as long as it
  // lasts, not only at start.
  const std::string& saving = s ? s->saveProblem() : std::string();
  const std::string& problem = saving.empty() ? storage_ : saving;
  if (problem != problem_) {
    if (!problem.empty())
      show(problem, now);
    else if (!problem_.empty())
      show("Progress is saved again.", now);
    problem_ = problem;
  }
}

std::string StoreNotice::showing() const {
  return problem_.empty() && now_ - shownAt_ > kShowSeconds ? std::string() : text_;
}

void StoreNotice::draw(const OverlayFrame& f) {
  const double now = f.engine.clock().realTime;
  refresh(now);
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
