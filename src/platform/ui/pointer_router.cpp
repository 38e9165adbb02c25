// Pointer routing over a layout: what a press reaches, and down/drag/up/click as a pointer sends
// them.
#include "platform/ui/pointer_router.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/portable.h"
#include "platform/ui/input_tap.h"

namespace sw {
namespace {

// Turns pointer positions into handler calls in two steps: PointerRouter finds a control and
// remembers it by pointer id in pressed_, then the send functions deliver the event to that
// object's handlers. down() stores the target; move() and up() look it up by id, so they act on
// the control first pressed, whatever lies under the pointer by then. The send functions ask
// InputTap::admits() first, then report to the tap, then run the handlers through the engine's
// guarded().
std::vector<std::pair<Behaviour*, PointerHandler*>> handlersOf(SceneObject& o) {
  std::vector<std::pair<Behaviour*, PointerHandler*>> out;
  for (auto& c : o.components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled())
      out.emplace_back(c.get(), h);
  return out;
}

// Counts disabled handlers too, unlike handlersOf(): a disabled button is still found as the
// control, and hit() then refuses it instead of handing the press to an ancestor.
bool hasHandler(const SceneObject& o) {
  for (auto& c : o.components())
    if (dynamic_cast<const PointerHandler*>(c.get())) return true;
  return false;
}

// Fully transparent artwork without a handler of its own lets the pointer through (fade overlays
// resting at zero); a transparent hit area on a button still catches it.
bool catchesPointer(const SceneObject& o, bool& blocks) {
  blocks = false;
  // An enabled raycast image decides alone, whatever its alpha. With alpha 0 and no handler above
  // it, hit() goes on to the node below; with alpha 0.2 it stops there.
  if (const Image* img = o.get<Image>(); img && img->enabled() && img->raycastTarget) {
    blocks = img->color.a > 0;
    return true;
  }
  for (auto& c : o.components())
    if (dynamic_cast<const PointerHandler*>(c.get()) && c->enabled()) return true;
  return false;
}

void normalised(const UiLayout& layout, SceneObject& o, float x, float y, float& nx, float& ny) {
  // The centre stands in when the object has no node or an empty rect, which also avoids dividing
  // by zero.
  nx = ny = 0.5f;
  if (const UiNode* n = layout.find(&o); n && n->rect.w > 0 && n->rect.h > 0) {
    nx = (x - n->rect.x) / n->rect.w;
    // With rect.y 100 and height 200, a point at y 150 gives 1 - 0.25 = 0.75. Nothing is clamped,
    // so a drag beyond the rect goes below 0 or above 1.
    ny = 1 - (y - n->rect.y) / n->rect.h;  // y up, so BottomToTop sliders read naturally
  }
}

template <class F>
void sendAll(SceneObject& o, const char* what, F&& f) {
  // A plain pair, not a structured binding: clang 14 (the fuzz build) cannot capture those.
  for (const auto& bh : handlersOf(o)) {
    PointerHandler* h = bh.second;
    o.engine().guarded(*bh.first, what, [&] { f(*h); });
  }
}
}  // namespace

std::string floatWord(float v) {
  char buf[32];
  const auto r = toChars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void sendPointerDown(SceneObject& o) {
  if (!InputTap::admits(&o)) return;
  InputTap::observe("down", {o.path()});
  sendAll(o, "onPointerDown", [](PointerHandler& h) { h.onPointerDown(); });
}
void sendPointerUp(SceneObject& o) {
  if (!InputTap::admits(&o)) return;
  InputTap::observe("up", {o.path()});
  sendAll(o, "onPointerUp", [](PointerHandler& h) { h.onPointerUp(); });
}
void sendPointerClick(SceneObject& o) {
  if (!InputTap::admits(&o)) return;
  InputTap::observe("click", {o.path()});
  sendAll(o, "onPointerClick", [](PointerHandler& h) { h.onPointerClick(); });
}
void sendPointerDrag(SceneObject& o, float nx, float ny) {
  if (!InputTap::admits(&o)) return;
  // Asking observing() first spares building the path and number strings on every drag when nobody
  // listens.
  if (InputTap::observing()) InputTap::observe("drag", {o.path(), floatWord(nx), floatWord(ny)});
  sendAll(o, "onPointerDrag", [&](PointerHandler& h) { h.onPointerDrag(nx, ny); });
}
bool confirmButton(SceneObject& o) {
  Button* b = o.get<Button>();
  if (!b || !InputTap::admits(&o)) return false;
  InputTap::observe("confirm", {o.path()});
  bool ok = false;
  o.engine().guarded(*b, "focus confirm", [&] { ok = b->click(); });
  return ok;
}

bool sendSliderValue(SceneObject& o, float v) {
  Slider* s = o.get<Slider>();
  if (!s || !InputTap::admits(&o)) return false;
  if (InputTap::observing()) InputTap::observe("slider", {o.path(), floatWord(v)});
  o.engine().guarded(*s, "setValue", [&] { s->setValue(v); });
  return true;
}

SceneObject* PointerRouter::hit(const UiLayout& layout, float x, float y) {
  const auto& nodes = layout.nodes();
  // Walks from the last node back, so the topmost one is tried first.
  for (size_t i = nodes.size(); i-- > 0;) {
    const UiNode& n = nodes[i];
    if (!n.rect.contains(x, y) || (n.clipped && !n.clip.contains(x, y))) continue;
    SceneObject& o = *n.object;
    if (o.destroyed() || !o.activeInHierarchy()) continue;
    bool blocks = false;
    if (!catchesPointer(o, blocks)) continue;
    SceneObject* control = nullptr;
    for (SceneObject* p = &o; p; p = p->parent())
      if (hasHandler(*p)) {
        control = p;
        break;
      }
    if (!control) {
      if (blocks) return nullptr;
      continue;
    }
    // A refused control does not end the search, even under an opaque image: the nodes beneath
    // still get their turn.
    if (pointerRefusal(*control).empty()) return control;
  }
  return nullptr;
}

SceneObject* PointerRouter::down(const UiLayout& layout, int pointer, float x, float y) {
  if (auto it = pressed_.find(pointer); it != pressed_.end()) {
    // A down without its up (a lost event): finish the old press first so holds never stick.
    if (SceneObject* old = it->second.get()) sendPointerUp(*old);
    pressed_.erase(it);
  }
  SceneObject* target = hit(layout, x, y);
  if (!target) return nullptr;
  // Stored before the handlers run, so held() already names the target during its pointer-down.
  pressed_[pointer] = target;
  sendPointerDown(*target);
  if (target->get<Slider>()) {
    float nx, ny;
    normalised(layout, *target, x, y, nx, ny);
    sendPointerDrag(*target, nx, ny);
  }
  return target;
}

void PointerRouter::move(const UiLayout& layout, int pointer, float x, float y) {
  auto it = pressed_.find(pointer);
  if (it == pressed_.end()) return;
  SceneObject* target = it->second.get();
  // The entry stays while the control is gone or refused, so drags resume if it accepts them again
  // before the release.
  if (!target || !pointerRefusal(*target).empty()) return;
  float nx, ny;
  normalised(layout, *target, x, y, nx, ny);
  sendPointerDrag(*target, nx, ny);
}

void PointerRouter::up(const UiLayout& layout, int pointer, float x, float y) {
  auto it = pressed_.find(pointer);
  if (it == pressed_.end()) return;
  SceneObject* target = it->second.get();
  // Erased before the handlers run, so they already see this pointer as free.
  pressed_.erase(it);
  if (!target) return;
  // The release always reaches the pressed control, so a hold ends even if it became refused.
  sendPointerUp(*target);
  // Hit again after the up handlers: a release elsewhere, or on a control that has since become
  // hidden or refused, gives no click.
  if (hit(layout, x, y) == target) sendPointerClick(*target);
}

void PointerRouter::cancelAll() {
  // Moved out first, so a handler that starts or ends a press cannot disturb the loop.
  auto pressed = std::move(pressed_);
  pressed_.clear();
  for (auto& [id, ref] : pressed)
    if (SceneObject* o = ref.get()) sendPointerUp(*o);
}

SceneObject* PointerRouter::held(int pointer) const {
  auto it = pressed_.find(pointer);
  return it == pressed_.end() ? nullptr : it->second.get();
}

bool PointerRouter::anyHeld() const {
  return std::any_of(pressed_.begin(), pressed_.end(),
                     [](const auto& p) { return p.second.get() != nullptr; });
}

}  // namespace sw
