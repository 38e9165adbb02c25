// The level countdown and its label; fails the level when the time runs out.
#pragma once
#include <string>

#include "core/level_link.h"
#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

/// The countdown. Its values are static, so they outlive the scene.
class Timer : public Behaviour {
 public:
  static float timeRemaining;  ///< seconds left
  static float levelTime;      ///< the level's full time in seconds
  static bool timerIsRunning;  ///< cleared by the completion to freeze the time left
  Ref<Text> timeText;
  Ref<LevelLink> GameManger;

  void start() override;
  void update() override;
  static void describe(TypeInfo<Timer>& t);

  /// The label for a time left t: "MM:SS" of t + 1 s.
  static std::string display(float t);

 private:
  // The label changes once a second; it is made again only then.
  int shownMinutes_ = -1, shownSeconds_ = -1;
  std::string shown_;
};

}  // namespace sw
