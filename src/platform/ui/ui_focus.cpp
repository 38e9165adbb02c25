// The focus model: focusable controls in reading order, spatial moves, and where focus settles.
#include "platform/ui/ui_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/pointer_router.h"

namespace sw {
namespace {

float cx(const UiRect& r) {
  return r.x + r.w / 2;
}
float cy(const UiRect& r) {
  return r.y + r.h / 2;
}

// The nearest scope decides: a panel that opens inside a HUD the keys drive directly (a hint's
// OK, the doors at a platform) takes focus although the HUD around it does not. A closed scope's
// own `first` stays reachable: a full-screen ad is one big tap target, and Return on it clicked
// the ad before its close button showed.
bool inClosedScope(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (const FocusScope* s = p->get<FocusScope>(); s && s->enabled())
      return !s->navigable && s->first.get() != &o;
  return false;
}

// A control the focus goes to only by a focus key: its nearest scope opens unfocused.
bool reachedByKeysOnly(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (const FocusScope* s = p->get<FocusScope>(); s && s->enabled()) return !s->focusOnOpen;
  return false;
}

// Rows first: items whose centres lie within half a height of each other read as one row.
template <class T>
void readingOrder(std::vector<T>& items) {
  // Sorting by centre height first puts the items of a row next to each other, so each item needs
  // comparing with the latest row only.
  std::stable_sort(items.begin(), items.end(),
                   [](const T& a, const T& b) { return cy(a.rect) < cy(b.rect); });
  std::vector<std::vector<T>> rows;
  for (const T& it : items) {
    if (!rows.empty()) {
      // The row's first item is the yardstick, so a row cannot creep downwards. With heights of 40
      // and centres at 100, 115 and 130, the second joins (15 < 20) but the third, 30 away from
      // the first, starts a new row.
      const UiRect& r = rows.back().front().rect;
      if (std::abs(cy(it.rect) - cy(r)) < std::min(it.rect.h, r.h) / 2) {
        rows.back().push_back(it);
        continue;
      }
    }
    rows.push_back({it});
  }
  items.clear();
  for (auto& row : rows) {
    std::stable_sort(row.begin(), row.end(),
                     [](const T& a, const T& b) { return cx(a.rect) < cx(b.rect); });
    for (auto& it : row) items.push_back(it);
  }
}

bool stepSlider(Slider& s, int sign) {
  const float range = s.maxValue - s.minValue;
  float step = range * 0.1f;
  if (s.wholeNumbers) step = std::max(1.0f, std::round(step));
  const float before = s.value;
  sendSliderValue(s.object(), s.value + sign * step);
  return s.value != before;
}
}  // namespace

namespace {
bool clickableByKeys(const SceneObject& o) {
  for (auto& c : o.components())
    if (auto* h = dynamic_cast<const PointerHandler*>(c.get());
        h && c->enabled() && h->clickableByKeys() && h->acceptsPointer())
      return true;
  return false;
}
}  // namespace

bool isFocusableControl(const SceneObject& o) {
  if (const Button* b = o.get<Button>(); b && b->enabled() && b->interactable) return true;
  if (const Slider* s = o.get<Slider>(); s && s->enabled() && s->interactable) return true;
  if (const PointerEvents* p = o.get<PointerEvents>();
      p && p->enabled() && !p->pointerClick.calls.empty())
    return true;
  return clickableByKeys(o);
}

void UiFocus::refresh(const UiLayout& layout) {
  std::vector<Item> before = std::move(items_);
  items_.clear();
  for (const UiNode& n : layout.nodes()) {
    SceneObject& o = *n.object;
    if (n.rect.w <= 0 || n.rect.h <= 0 || !isFocusableControl(o) || inClosedScope(o)) continue;
    // Only what a finger could press: a modal overlay hides what lies under it from keys too.
    if (PointerRouter::hit(layout, cx(n.rect), cy(n.rect)) != &o) continue;
    items_.push_back({&o, n.rect, reachedByKeysOnly(o)});
  }
  readingOrder(items_);

  auto wasThere = [&](const SceneObject* o) {
    return std::any_of(before.begin(), before.end(),
                       [&](const Item& i) { return i.object.get() == o; });
  };
  // The control that appeared where the player's next press belongs: an ad's close button,
  // shown seconds after the ad, took no focus and Return did nothing.
  for (const Item& it : items_)
    for (const SceneObject* p = it.object.get(); p; p = p->parent())
      if (const FocusScope* s = p->get<FocusScope>();
          s && s->enabled() && s->takeFocus && !it.keysOnly && s->first == it.object &&
          !wasThere(it.object.get()) && focused_ != it.object) {
        focused_ = it.object;
        break;
      }
  const int kept = indexOf(focused_.get());
  if (kept >= 0) {
    lastRect_ = items_[static_cast<size_t>(kept)].rect;
    return;
  }
  if (focused_.handle()) {
    std::erase_if(history_, [&](const Ref<SceneObject>& r) { return !r || r == focused_; });
    history_.push_back(focused_);
    if (history_.size() > 16) history_.erase(history_.begin());
  }
  // The first control a panel names: one that just appeared means that panel opened.
  auto scopeFirst = [&](bool newOnly) -> SceneObject* {
    for (const Item& it : items_)
      for (const SceneObject* p = it.keysOnly ? nullptr : it.object.get(); p; p = p->parent())
        if (const FocusScope* s = p->get<FocusScope>(); s && s->enabled() && s->first &&
                                                        indexOf(s->first.get()) >= 0 &&
                                                        !(newOnly && wasThere(s->first.get())))
          return s->first.get();
    return nullptr;
  };
  const bool samePanel = std::any_of(items_.begin(), items_.end(),
                                     [&](const Item& i) { return wasThere(i.object.get()); });
  SceneObject* pick = nullptr;
  // Back on a panel seen before: where the focus was when the player left it.
  for (auto it = history_.rbegin(); !samePanel && !pick && it != history_.rend(); ++it)
    if (const int i = indexOf(it->get()); i >= 0 && !items_[static_cast<size_t>(i)].keysOnly)
      pick = it->get();
  if (!pick) pick = scopeFirst(true);
  if (!pick && samePanel && focused_.handle()) {
    // One control of the panel went away (a buy button became a choose button): stay near it.
    float best = 1e30f;
    for (const Item& it : items_) {
      if (it.keysOnly) continue;
      const float d = std::hypot(cx(it.rect) - cx(lastRect_), cy(it.rect) - cy(lastRect_));
      if (d < best) {
        best = d;
        pick = it.object.get();
      }
    }
  }
  if (!pick) pick = scopeFirst(false);
  for (size_t i = 0; !pick && i < items_.size(); ++i)
    if (!items_[i].keysOnly) pick = items_[i].object.get();
  focused_ = pick;
  if (pick) lastRect_ = items_[static_cast<size_t>(indexOf(pick))].rect;
}

int UiFocus::indexOf(const SceneObject* o) const {
  // Without this check a null argument would match an item whose reference has become null.
  if (!o) return -1;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].object.get() == o) return static_cast<int>(i);
  return -1;
}

SceneObject* UiFocus::focused() const {
  return indexOf(focused_.get()) >= 0 ? focused_.get() : nullptr;
}

UiRect UiFocus::focusedRect() const {
  // Keeps the last focused place even while nothing is focused, until clear() resets it.
  return lastRect_;
}

std::vector<SceneObject*> UiFocus::controls() const {
  std::vector<SceneObject*> out;
  for (const Item& i : items_)
    if (SceneObject* o = i.object.get()) out.push_back(o);
  return out;
}

bool UiFocus::focus(const SceneObject& o) {
  const int i = indexOf(&o);
  if (i < 0) return false;
  focused_ = items_[static_cast<size_t>(i)].object;
  lastRect_ = items_[static_cast<size_t>(i)].rect;
  return true;
}

bool UiFocus::move(FocusMove m) {
  if (items_.empty()) return false;
  const int cur = indexOf(focused_.get());
  // With no current focus, whichever key was pressed only lands on the first control.
  if (cur < 0) return focus(*items_.front().object);
  SceneObject& f = *items_[static_cast<size_t>(cur)].object;
  const UiRect from = items_[static_cast<size_t>(cur)].rect;
  if (Slider* s = f.get<Slider>(); s && s->interactable) {
    const bool vertical =
        s->direction == Slider::BottomToTop || s->direction == Slider::TopToBottom;
    const bool inverted =
        s->direction == Slider::RightToLeft || s->direction == Slider::TopToBottom;
    const bool along = vertical ? (m == FocusMove::Up || m == FocusMove::Down)
                                : (m == FocusMove::Left || m == FocusMove::Right);
    if (along) {
      const bool forward = m == FocusMove::Right || m == FocusMove::Up;
      // Keys follow the screen, not the value: on a RightToLeft slider, Right is forward and
      // inverted, so the sign is -1 and the value falls.
      f.engine().guarded(*s, "focus step", [&] { stepSlider(*s, (forward != inverted) ? 1 : -1); });
      // The key is used up even at the end of the range, so focus leaves a slider only across its
      // axis or by Next and Previous.
      return true;
    }
  }
  if (m == FocusMove::Next || m == FocusMove::Previous) {
    const int n = static_cast<int>(items_.size());
    // Adding n - 1 steps back without a negative remainder: from 0 of 4, Previous gives (0 + 3) %
    // 4 = 3.
    return focus(
        *items_[static_cast<size_t>((cur + (m == FocusMove::Next ? 1 : n - 1)) % n)].object);
  }
  // The nearest control in that direction, counting sideways offset three times as much as
  // distance, so a move goes along its row or column before it jumps across.
  int best = -1;
  float bestCost = 1e30f;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (static_cast<int>(i) == cur) continue;
    const UiRect& r = items_[i].rect;
    const float dx = cx(r) - cx(from), dy = cy(r) - cy(from);
    float along = 0, side = 0;
    switch (m) {
      case FocusMove::Up:
        // Screen y grows downwards, so a control above has a negative dy.
        along = -dy, side = std::abs(dx);
        break;
      case FocusMove::Down:
        along = dy, side = std::abs(dx);
        break;
      case FocusMove::Left:
        along = -dx, side = std::abs(dy);
        break;
      default:
        along = dx, side = std::abs(dy);
        break;
    }
    // Drops controls behind or level with the current one.
    if (along < 1) continue;
    // For Right, a control 100 across and 40 down costs 220, so one 200 across in the same row
    // wins. Equal costs keep the earlier in reading order.
    const float cost = along + 3 * side;
    if (cost < bestCost) {
      bestCost = cost;
      best = static_cast<int>(i);
    }
  }
  return best >= 0 && focus(*items_[static_cast<size_t>(best)].object);
}

bool UiFocus::confirm() {
  SceneObject* o = focused();
  if (!o || !pointerRefusal(*o).empty()) return false;
  if (o->get<Button>()) return confirmButton(*o);
  if (o->get<PointerEvents>() || clickableByKeys(*o)) {
    sendPointerDown(*o);
    sendPointerUp(*o);
    sendPointerClick(*o);
    return true;
  }
  return false;
}

// The history goes too, so controls of the old scene cannot draw the focus back; whether focus is
// shown is left as it was.
void UiFocus::clear() {
  items_.clear();
  history_.clear();
  focused_ = nullptr;
  lastRect_ = {};
}

}  // namespace sw
