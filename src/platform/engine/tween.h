// Tweens: a value of one scene object eased toward a target over scaled time, with a start delay
// and a completion call; every tween ends with its object.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// Easing curves over progress 0..1; every curve starts at 0 and ends at 1.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InOutSine,
  OutBack
};
/// The eased progress for a raw progress t (clamped to 0..1).
float ease(Ease e, float t);
/// An easing by its scene-data name ("linear", "inQuad", "outBack", ...); nullopt when unknown.
std::optional<Ease> easeNamed(std::string_view name);

class Tweens;
struct TweenState;

/// A handle to one tween. It tests false once the tween completed, was cancelled or lost its
/// object; a handle outliving its engine stays safe to test and cancel.
class Tween {
 public:
  Tween() = default;
  /// Waits this many seconds (on the tween's clock) before the value starts moving.
  Tween& delay(double seconds);
  Tween& ease(Ease e);
  /// Runs once, after the final value is applied; never for a cancelled tween or a lost object.
  Tween& onComplete(std::function<void()> f);
  /// Counts real time instead of scaled time (overlays over a paused game).
  Tween& realTime();
  /// Ends the tween also when this component is destroyed (a callback that reaches into it).
  Tween& owner(const Behaviour& component);
  /// Stops the tween where it stands; its completion does not run.
  void cancel();
  bool active() const;
  explicit operator bool() const { return active(); }

 private:
  friend class Tweens;
  Tween(std::weak_ptr<std::vector<std::unique_ptr<TweenState>>> list, uint64_t id)
      : list_(std::move(list)), id_(id) {}
  TweenState* state() const;
  std::weak_ptr<std::vector<std::unique_ptr<TweenState>>> list_;
  uint64_t id_ = 0;
};

/// What a tween does with its progress: `begin` runs once the delay has passed (read the start
/// value there, so a tween moves "from where it is"), `step` every frame after with the eased
/// progress 0..1, the last time with exactly 1.
struct TweenSteps {
  std::function<void()> begin;
  std::function<void(float eased)> step;
};

/// The engine's tweens, stepped once a frame after update, sequences and delayed calls, before
/// lateUpdate. A tween pauses while its object is inactive and is dropped, without its completion,
/// when the object (or the owner component) is destroyed, scene unloads included.
class Tweens : public System {
 public:
  explicit Tweens(Engine& engine);
  /// The running engine's tweens.
  static Tweens& of(Engine& engine) { return engine.service<Tweens>(); }

  /// Starts a tween of `seconds` on an object. A tween started during a frame first moves in the
  /// next one; a zero-length tween without delay completes in this frame's tween pass.
  Tween start(SceneObject& object, double seconds, TweenSteps steps);
  /// Cancels every tween of an object.
  void cancelAll(const SceneObject& object);
  /// Running tweens in all, or of one object.
  int count() const;
  int count(const SceneObject& object) const;

  void afterUpdate() override;

 private:
  Engine& engine_;
  std::shared_ptr<std::vector<std::unique_ptr<TweenState>>> list_;
  uint64_t nextId_ = 1;
  bool stepping_ = false;
};

/// The coordinates a tween can move.
enum class Axis { X = 0, Y = 1, Z = 2 };

namespace tween {
/// Moves one coordinate of the object's local position to `to`.
Tween moveLocal(SceneObject& object, Axis axis, float to, double seconds);
/// Eases a plain value from `from` to `to`, handing each value to `set`.
Tween value(SceneObject& object, float from, float to, double seconds,
            std::function<void(float)> set);
/// Eases a colour from what `get` reads when the tween begins to `to`.
Tween color(SceneObject& object, std::function<Color()> get, std::function<void(const Color&)> set,
            const Color& to, double seconds);
/// Colour between a and b at t (0..1), every channel straight.
Color lerp(const Color& a, const Color& b, float t);
}  // namespace tween

}  // namespace sw
