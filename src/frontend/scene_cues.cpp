// The cue timeline.
#include "frontend/scene_cues.h"

#include <algorithm>

namespace sw {

// The start launches a coroutine that sorts the cues by time, waits out each gap and invokes their
// calls.
void SceneCue::describeFields(StructInfo<SceneCue>& s) {
  s.field("at", &SceneCue::at).field("calls", &SceneCue::calls);
}

void SceneCues::start() {
  startSequence(run().named("SceneCues"));
}

Sequence SceneCues::run() {
  std::vector<const SceneCue*> order;
  // These pointers hold only while cues is not resized during the run.
  for (const SceneCue& c : cues) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->at < b->at; });
  double now = 0;
  for (const SceneCue* c : order) {
    // Cues at 2 and 5 wait 2 s, then 3 s.
    if (c->at > now) {
      co_await seconds(c->at - now);
      now = c->at;
    }
    c->calls.invoke();
  }
}

void SceneCues::describe(TypeInfo<SceneCues>& t) {
  t.field("cues", &SceneCues::cues);
}

}  // namespace sw
