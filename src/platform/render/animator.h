// Keyframe animation of an object's local position and rotation, played by clip name.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// One key: at `time` seconds the object has this local position and rotation (Euler degrees).
struct AnimKey {
  float time = 0;
  Vec3 position{0, 0, 0};
  Vec3 rotation{0, 0, 0};
  static void describeFields(StructInfo<AnimKey>& s);
};

/// A named clip. Relative clips add their keys to the pose the object had when the clip started,
/// so one clip serves every copy of a prop wherever it stands.
struct AnimClip {
  std::string name;
  bool loop = false;
  bool relative = true;
  std::vector<AnimKey> keys;
  float length() const { return keys.empty() ? 0 : keys.back().time; }
  static void describeFields(StructInfo<AnimClip>& s);
};

/// Plays clips on its object: the default clip (or the first) from its start each time the
/// component is enabled, another one on Play(name). Clips run on scaled time; relative clips are
/// offsets from the pose the object had at its first play.
class Animator : public Behaviour {
 public:
  std::vector<AnimClip> clips;
  std::string defaultClip;
  float speed = 1;

  void awake() override;
  void onEnable() override;
  void update() override;
  /// Starts the named clip from its start; an unknown name logs once and changes nothing.
  void Play(const std::string& name);
  /// Holds the pose where it is.
  void Stop();
  bool isPlaying() const { return playing_; }
  /// Name of the clip playing or last played.
  const std::string& currentClip() const { return current_; }
  float clipTime() const { return time_; }
  static void describe(TypeInfo<Animator>& t);

 private:
  const AnimClip* find(const std::string& name) const;
  void apply(const AnimClip& c, float t);
  std::string current_;
  float time_ = 0;
  bool playing_ = false;
  Vec3 basePos_{0, 0, 0};
  Quat baseRot_{1, 0, 0, 0};
  bool haveBase_ = false;
  std::vector<std::string> warned_;
};

}  // namespace sw
