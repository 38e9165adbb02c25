// Scene-wired calls at set times after a scene starts: the fades of the menu scenes.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// One cue: its calls run `at` seconds (scaled time) after the cues start.
struct SceneCue {
  float at = 0;
  Event calls;
  static void describeFields(StructInfo<SceneCue>& s);
};

/// Runs its cues in time order once, from its start; cues at 0 run inside the start. Hiding the
/// object or disabling the behaviour drops the cues still to come.
class SceneCues : public Behaviour {
 public:
  std::vector<SceneCue> cues;
  void start() override;
  static void describe(TypeInfo<SceneCues>& t);

 private:
  Sequence run();
};

}  // namespace sw
