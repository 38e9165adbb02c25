// Keyframe clips: linear position, spherical rotation, optional loop, relative to the start pose.
#include "platform/render/animator.h"

#include <algorithm>

namespace sw {

// Plays keyframe clips by moving a clock and sampling the keys around it. Play() selects a clip,
// rewinds the clock and poses the object at once; update() then advances the clock and hands it to
// apply(). Sampling and clip length both rely on the key order that awake() establishes.
void AnimKey::describeFields(StructInfo<AnimKey>& s) {
  s.field("time", &AnimKey::time)
      .field("position", &AnimKey::position)
      .field("rotation", &AnimKey::rotation);
}

void AnimClip::describeFields(StructInfo<AnimClip>& s) {
  s.field("name", &AnimClip::name)
      .field("loop", &AnimClip::loop)
      .field("relative", &AnimClip::relative)
      .field("keys", &AnimClip::keys);
}

// With duplicate names the first clip wins. The pointer is good only while clips is unchanged, so
// callers look it up afresh by name.
const AnimClip* Animator::find(const std::string& name) const {
  for (const auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

void Animator::awake() {
  for (const auto& c : clips)
    for (size_t i = 1; i < c.keys.size(); ++i)
      if (c.keys[i].time < c.keys[i - 1].time)
        log::warn("Animator on '" + object().path() + "': clip '" + c.name +
                  "' has keys out of time order; they play sorted");
  // A stable sort keeps keys of equal time in their listed order, which decides the pose at a
  // sudden jump: the later one wins.
  for (auto& c : clips)
    std::stable_sort(c.keys.begin(), c.keys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
}

void Animator::onEnable() {
  // Enabling the component is what starts a prop's animation in the level scripts.
  const std::string name =
      !defaultClip.empty() ? defaultClip : (clips.empty() ? std::string() : clips.front().name);
  if (!name.empty()) Play(name);
}

void Animator::Play(const std::string& name) {
  const AnimClip* c = find(name);
  if (!c) {
    // Each missing name is warned about once per component; the clip already playing carries on.
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
      warned_.push_back(name);
      log::warn("Animator on '" + object().path() + "' has no clip '" + name + "'");
    }
    return;
  }
  // Relative clips hang off the pose of the first play, so replays start where the first began.
  if (!haveBase_) {
    basePos_ = object().localPosition();
    baseRot_ = object().localRotation();
    haveBase_ = true;
  }
  current_ = name;
  time_ = 0;
  playing_ = true;
  apply(*c, 0);
}

void Animator::Stop() {
  playing_ = false;
}

void Animator::apply(const AnimClip& c, float t) {
  if (c.keys.empty()) return;
  const AnimKey* a = &c.keys.front();
  const AnimKey* b = a;
  // Leaves a on the last key at or before t and b on the next one. Before the first key or after
  // the last, both are the same key and its pose is held.
  for (size_t i = 0; i < c.keys.size(); ++i) {
    if (c.keys[i].time <= t) a = b = &c.keys[i];
    if (c.keys[i].time > t) {
      b = &c.keys[i];
      break;
    }
  }
  const float span = b->time - a->time;
  // With keys at 1 and 3 seconds, t = 1.5 gives 0.5 / 2 = 0.25. A zero span gives 0, avoiding a
  // division by zero.
  const float f = span > 0 ? std::clamp((t - a->time) / span, 0.0f, 1.0f) : 0.0f;
  const Vec3 pos = glm::mix(a->position, b->position, f);
  const Quat rot = glm::slerp(eulerDegrees(a->rotation), eulerDegrees(b->rotation), f);
  if (c.relative) {
    // The offset is turned by the base rotation, so it follows the prop's own starting axes.
    object().setLocalPosition(basePos_ + baseRot_ * pos);
    object().setLocalRotation(baseRot_ * rot);
  } else {
    object().setLocalPosition(pos);
    object().setLocalRotation(rot);
  }
}

void Animator::update() {
  if (!playing_) return;
  const AnimClip* c = find(current_);
  if (!c) {
    playing_ = false;
    return;
  }
  time_ += static_cast<float>(engine().clock().deltaTime) * speed;
  const float len = c->length();
  // Wrapping keeps the overshoot: length 2 and time 2.2 continue at 0.2. A zero-length loop must
  // not enter here, as the subtraction would never end.
  if (c->loop && len > 0) {
    while (time_ >= len) time_ -= len;
  } else if (time_ >= len) {
    // Landing exactly on the end lets the apply() below show the final key before playback stops.
    time_ = len;
    playing_ = false;
  }
  apply(*c, time_);
}

void Animator::describe(TypeInfo<Animator>& t) {
  t.field("clips", &Animator::clips)
      .field("defaultClip", &Animator::defaultClip)
      .field("speed", &Animator::speed)
      .op("Play", &Animator::Play)
      .op("Stop", &Animator::Stop);
}

}  // namespace sw
