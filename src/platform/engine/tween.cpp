// The tween list, its per-frame pass and the easing curves.
#include "platform/engine/tween.h"

#include <algorithm>
#include <cmath>

namespace sw {

// Runs timed animations on scene objects. Starting one appends a heap-held state to a list, and
// the per-frame pass advances its time, eases its progress and calls its step. The caller's handle
// keeps only a weak pointer to that list and an id, so its setters do nothing once the tween is
// over or the list is gone. Ending has two stages: cancelling, completing, losing the object or
// throwing sets a flag, and the end of the pass erases flagged states. The ready-made tweens are
// closures handed to the same start call.
struct TweenState {
  uint64_t id = 0;
  Handle object;
  Handle owner;  // empty: bound to the object alone
  double seconds = 0;
  double delay = 0;
  // Counts from the start and includes the delay, so the time spent moving is elapsed minus delay.
  double elapsed = 0;
  Ease curve = Ease::Linear;
  bool real = false;
  uint64_t born = 0;  // the frame it was started in; that frame's pass adds no time to it
  bool begun = false;
  bool over = false;  // completed, cancelled or lost its object; swept after the pass
  TweenSteps steps;
  std::function<void()> complete;
};

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr double kEpsilon = 1e-9;  // frames of 1/60 s add up a hair under whole seconds

// An object can still be found by its handle after it was marked destroyed, so both cases count as
// gone. The cast requires a handle taken from a SceneObject.
SceneObject* liveObject(Handle h) {
  auto* o = static_cast<SceneObject*>(detail::lookup(h));
  return o && !o->destroyed() ? o : nullptr;
}
}  // namespace

float ease(Ease e, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutSine:
      return 0.5f - 0.5f * std::cos(kPi * t);
    case Ease::OutBack: {
      // Overshoots by about 10 % and settles: a control that pops into place.
      constexpr float c = 1.70158f;
      // u runs from -1 to 0, so the curve starts at 1 - (c + 1) + c = 0 and ends at 1. At t = 0.5
      // it is already about 1.088, past the target.
      const float u = t - 1;
      return 1 + (c + 1) * u * u * u + c * u * u;
    }
  }
  return t;
}

std::optional<Ease> easeNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, Ease> kNames[] = {
      {"linear", Ease::Linear},         {"inQuad", Ease::InQuad},
      {"outQuad", Ease::OutQuad},       {"inOutQuad", Ease::InOutQuad},
      {"inCubic", Ease::InCubic},       {"outCubic", Ease::OutCubic},
      {"inOutCubic", Ease::InOutCubic}, {"inOutSine", Ease::InOutSine},
      {"outBack", Ease::OutBack}};
  for (const auto& [n, e] : kNames)
    if (n == name) return e;
  return std::nullopt;
}

// ---------------- handle ----------------

TweenState* Tween::state() const {
  auto list = list_.lock();
  if (!list) return nullptr;
  // A finished state stays in the list until the sweep, so it is reported as gone here. The
  // pointer is good only until that sweep, which is why handles keep the id.
  for (auto& s : *list)
    if (s->id == id_) return s->over ? nullptr : s.get();
  return nullptr;
}

Tween& Tween::delay(double seconds) {
  if (TweenState* s = state()) s->delay = std::max(0.0, seconds);
  return *this;
}
Tween& Tween::ease(Ease e) {
  if (TweenState* s = state()) s->curve = e;
  return *this;
}
Tween& Tween::onComplete(std::function<void()> f) {
  if (TweenState* s = state()) s->complete = std::move(f);
  return *this;
}
Tween& Tween::realTime() {
  if (TweenState* s = state()) s->real = true;
  return *this;
}
Tween& Tween::owner(const Behaviour& component) {
  // Ties the tween to the component as well: it ends when either the component or the object is
  // gone.
  if (TweenState* s = state()) s->owner = component.handle();
  return *this;
}
void Tween::cancel() {
  // Only flags the state, which makes this callable from a handler during the pass, while the list
  // is being walked. The animated value stays where the last step left it.
  if (TweenState* s = state()) s->over = true;
}
bool Tween::active() const {
  return state() != nullptr;
}

// ---------------- the list ----------------

Tweens::Tweens(Engine& engine)
    : engine_(engine), list_(std::make_shared<std::vector<std::unique_ptr<TweenState>>>()) {}

Tween Tweens::start(SceneObject& object, double seconds, TweenSteps steps) {
  auto s = std::make_unique<TweenState>();
  s->id = nextId_++;
  s->object = object.handle();
  s->seconds = std::max(0.0, seconds);
  s->steps = std::move(steps);
  s->born = engine_.clock().frameCount;
  const uint64_t id = s->id;
  list_->push_back(std::move(s));
  return Tween(list_, id);
}

void Tweens::cancelAll(const SceneObject& object) {
  for (auto& s : *list_)
    if (s->object == object.handle()) s->over = true;
}

int Tweens::count() const {
  return static_cast<int>(
      std::count_if(list_->begin(), list_->end(), [](const auto& s) { return !s->over; }));
}

int Tweens::count(const SceneObject& object) const {
  return static_cast<int>(std::count_if(list_->begin(), list_->end(), [&](const auto& s) {
    return !s->over && s->object == object.handle();
  }));
}

void Tweens::afterUpdate() {
  const Clock& clock = engine_.clock();
  auto& list = *list_;
  // Indexing, not iterators: completions start the next tween of a chain during this pass.
  for (size_t i = 0; i < list.size(); ++i) {
    TweenState* s = list[i].get();
    if (s->over) continue;
    SceneObject* o = liveObject(s->object);
    if (!o) {
      s->over = true;
      continue;
    }
    if (s->owner) {
      auto* b = static_cast<Behaviour*>(detail::lookup(s->owner));
      if (!b || b->destroyed()) {
        s->over = true;
        continue;
      }
    }
    // Skipped before time is added, so a tween on an inactive object pauses and later resumes
    // where it stopped.
    if (!o->activeInHierarchy()) continue;
    // A tween started by a completion is reached in this same pass. Without this check it would be
    // credited with a frame that passed before it existed.
    if (clock.frameCount > s->born)
      s->elapsed += s->real ? clock.unscaledDeltaTime : clock.deltaTime;
    if (s->elapsed + kEpsilon < s->delay) continue;
    const double moving = s->elapsed - s->delay;
    // Decided before the division below, so a zero duration goes straight to 1. With delay 0.2,
    // seconds 0.5 and elapsed 0.45, moving is 0.25 and p is 0.5.
    const bool last = moving + kEpsilon >= s->seconds;
    const float p = last ? 1.0f : static_cast<float>(moving / s->seconds);
    // The handlers below may grow the list; `s` stays valid as the states are heap-held.
    try {
      if (!s->begun) {
        s->begun = true;
        if (s->steps.begin) s->steps.begin();
      }
      if (s->steps.step) s->steps.step(last ? 1.0f : ease(s->curve, p));
      if (last) {
        // Set before the callback, so the tween already counts as inactive inside it and a throw
        // cannot make it run again.
        s->over = true;
        if (s->complete) {
          auto done = std::move(s->complete);
          done();
        }
      }
    } catch (const std::exception& e) {
      s->over = true;
      // Looked up again because the handler that threw may have destroyed the object, leaving `o`
      // unusable.
      log::error("tween on '" + (liveObject(s->object) ? o->path() : std::string("?")) +
                 "' failed: " + e.what());
    }
  }
  std::erase_if(list, [](const auto& s) { return s->over; });
}

// ---------------- ready-made tweens ----------------

namespace tween {

// The start position is read when the delay has passed, not at this call, so a chained move begins
// where the previous one ended. Each step rereads the position and changes one axis, letting moves
// on different axes overlap. From 2 to 6, p = 0.25 gives 3.
Tween moveLocal(SceneObject& object, Axis axis, float to, double seconds) {
  const int a = static_cast<int>(axis);
  auto from = std::make_shared<float>(0);
  const Handle h = object.handle();
  return Tweens::of(object.engine())
      .start(object, seconds,
             {[from, h, a] {
                if (auto* o = liveObject(h)) *from = o->localPosition()[a];
              },
              [from, h, a, to](float p) {
                if (auto* o = liveObject(h)) {
                  Vec3 at = o->localPosition();
                  at[a] = *from + (to - *from) * p;
                  o->setLocalPosition(at);
                }
              }});
}

Tween value(SceneObject& object, float from, float to, double seconds,
            std::function<void(float)> set) {
  return Tweens::of(object.engine())
      .start(object, seconds,
             {nullptr, [from, to, set = std::move(set)](float p) { set(from + (to - from) * p); }});
}

// t is not clamped, so a curve that overshoots carries channels past `b`.
Color lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// `get` is called once, when movement begins, and both closures share the stored colour.
Tween color(SceneObject& object, std::function<Color()> get, std::function<void(const Color&)> set,
            const Color& to, double seconds) {
  auto from = std::make_shared<Color>();
  return Tweens::of(object.engine())
      .start(object, seconds,
             {[from, get = std::move(get)] { *from = get(); },
              [from, to, set = std::move(set)](float p) { set(lerp(*from, to, p)); }});
}

}  // namespace tween

}  // namespace sw
