// The step kinds' table and the player that runs a script step by step.
#include "scripting/sequence_script.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/light.h"
#include "platform/ui/controls.h"

namespace sw {
namespace {

using Run = void (*)(SequenceHost&, const StepAction&, SceneObject*);

// The component an action switches, found on its object; a missing one names the field.
template <class C>
C& component(SceneObject& o, const StepAction& a, const char* what) {
  // Runs twice for an action: in the start check, and again when the step comes, because the
  // component may have gone while the sequence waited. For field "train" and a missing Rigidbody
  // the message reads "train's Rigidbody".
  C* c = o.get<C>();
  if (!c) throw MissingReference(a.field + "'s " + what);
  return *c;
}

// Ties a kind to its log name, its need for an object, its start check and its action. playScript
// reads needsObject to decide whether to resolve the action's field, so a row with false gets a
// null object and its action must leave that pointer alone.
struct KindRow {
  StepKind kind;
  const char* name;
  bool needsObject;
  // Checks at the start that the object carries what the action needs (nullptr: nothing).
  void (*check)(SceneObject&, const StepAction&);
  Run run;
};

// The found component is dropped here: the check exists for its throw, which ends the start before
// the first action has run.
void checkCollider(SceneObject& o, const StepAction& a) {
  component<Collider>(o, a, "trigger volume");
}
void checkAnimator(SceneObject& o, const StepAction& a) {
  component<Animator>(o, a, "Animator");
}
void checkAudio(SceneObject& o, const StepAction& a) {
  component<AudioSource>(o, a, "AudioSource");
}
void checkBody(SceneObject& o, const StepAction& a) {
  component<Rigidbody>(o, a, "Rigidbody");
}

// One row per kind, in the enum's order (checked below).
constexpr std::array<KindRow, kStepKindCount> kKinds = {{
    {StepKind::Show, "show", true, nullptr,
     [](SequenceHost&, const StepAction&, SceneObject* o) { o->setActive(true); }},
    {StepKind::Hide, "hide", true, nullptr,
     [](SequenceHost&, const StepAction&, SceneObject* o) { o->setActive(false); }},
    {StepKind::EnableTrigger, "enableTrigger", true, checkCollider,
     [](SequenceHost&, const StepAction& a, SceneObject* o) {
       component<Collider>(*o, a, "trigger volume").setEnabled(true);
     }},
    {StepKind::DisableTrigger, "disableTrigger", true, checkCollider,
     [](SequenceHost&, const StepAction& a, SceneObject* o) {
       component<Collider>(*o, a, "trigger volume").setEnabled(false);
     }},
    {StepKind::EnableAnimation, "enableAnimation", true, checkAnimator,
     [](SequenceHost&, const StepAction& a, SceneObject* o) {
       component<Animator>(*o, a, "Animator").setEnabled(true);
     }},
    {StepKind::DisableAnimation, "disableAnimation", true, checkAnimator,
     [](SequenceHost&, const StepAction& a, SceneObject* o) {
       component<Animator>(*o, a, "Animator").setEnabled(false);
     }},
    {StepKind::EnableAudio, "enableAudio", true, checkAudio,
     [](SequenceHost&, const StepAction& a, SceneObject* o) {
       component<AudioSource>(*o, a, "AudioSource").setEnabled(true);
     }},
    {StepKind::DisableAudio, "disableAudio", true, checkAudio,
     [](SequenceHost&, const StepAction& a, SceneObject* o) {
       component<AudioSource>(*o, a, "AudioSource").setEnabled(false);
     }},
    {StepKind::TrainPre, "trainPre", false, nullptr,
     [](SequenceHost& h, const StepAction&, SceneObject*) { h.trainPre(); }},
    {StepKind::TrainPost, "trainPost", false, nullptr,
     [](SequenceHost& h, const StepAction&, SceneObject*) { h.trainPost(); }},
    {StepKind::SetThrottle, "setThrottle", false, nullptr,
     [](SequenceHost& h, const StepAction& a, SceneObject*) {
       h.sequenceThrottle().setValue(a.value);
     }},
    {StepKind::VelocityChange, "velocityChange", true, checkBody,
     [](SequenceHost&, const StepAction& a, SceneObject* o) {
       component<Rigidbody>(*o, a, "Rigidbody").addForce(a.vector, ForceMode::VelocityChange);
     }},
    {StepKind::RelativeVelocityChange, "relativeVelocityChange", true, checkBody,
     [](SequenceHost&, const StepAction& a, SceneObject* o) {
       component<Rigidbody>(*o, a, "Rigidbody")
           .addRelativeForce(a.vector, ForceMode::VelocityChange);
     }},
    {StepKind::SetKinematic, "setKinematic", true, checkBody,
     [](SequenceHost&, const StepAction& a, SceneObject* o) {
       component<Rigidbody>(*o, a, "Rigidbody").setKinematic(a.value != 0);
     }},
    {StepKind::SetSky, "setSky", false, nullptr,
     [](SequenceHost&, const StepAction& a, SceneObject*) {
       // This writes the shared render settings, not an object of the host, so the sky stays after
       // the sequence ends until something else sets it.
       RenderSettings::current.skybox = a.text;
     }},
    {StepKind::FogOff, "fogOff", false, nullptr,
     [](SequenceHost&, const StepAction&, SceneObject*) { RenderSettings::current.fog = false; }},
    {StepKind::SoundBtnHud, "SoundBtnHud", false, nullptr,
     [](SequenceHost& h, const StepAction&, SceneObject*) { h.SoundBtnHud(); }},
    {StepKind::PlayMusic, "playMusic", false, nullptr,
     [](SequenceHost& h, const StepAction& a, SceneObject*) {
       h.sequenceMusic().playDelayed(a.value);
     }},
}};

// row() indexes the table by enum value without searching, so a misplaced row would run another
// kind's action. A forgotten row is caught too: with 17 rows for 18 slots the last slot is
// zero-filled and holds kind 0 at index 17. The count is a separate constant, so raise
// kStepKindCount together with a new enumerator.
constexpr bool inEnumOrder() {
  for (size_t i = 0; i < kKinds.size(); ++i)
    if (static_cast<size_t>(kKinds[i].kind) != i) return false;
  return true;
}
static_assert(inEnumOrder(), "one row per StepKind, in the enum's order");

// There is no bounds check: k has to be a real enumerator, and the assertion above guarantees that
// its row sits at that index.
const KindRow& row(StepKind k) {
  return kKinds[static_cast<size_t>(k)];
}

// %g drops trailing zeros and keeps six significant digits, so 2.0 prints as "2" and 0.05 as
// "0.05"; 32 characters are enough for that form.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

const char* stepKindName(StepKind k) {
  return row(k).name;
}

bool stepKindNeedsObject(StepKind k) {
  return row(k).needsObject;
}

// Joins the actions of a step with "; " and ends the line with its wait. A step that shows
// cameraLvl5, sets the throttle to 0.5 and waits 2 gives "show cameraLvl5; setThrottle 0.5; wait
// 2". Values, vectors and texts are printed just for the kinds that read them, so an unused
// default 0 does not look like a setting.
std::string describeScript(const SequenceScript& s) {
  std::string out;
  for (const SequenceStep& step : s.steps) {
    std::string line;
    for (const StepAction& a : step.actions) {
      if (!line.empty()) line += "; ";
      line += stepKindName(a.kind);
      if (!a.field.empty()) line += " " + a.field;
      if (a.kind == StepKind::SetThrottle || a.kind == StepKind::PlayMusic ||
          a.kind == StepKind::SetKinematic)
        line += " " + number(a.value);
      if (a.kind == StepKind::SetSky) line += " " + a.text;
      if (a.kind == StepKind::VelocityChange || a.kind == StepKind::RelativeVelocityChange)
        line +=
            " (" + number(a.vector.x) + ", " + number(a.vector.y) + ", " + number(a.vector.z) + ")";
    }
    line += step.wait == kEndOfSequence ? std::string("; end") : "; wait " + number(step.wait);
    out += line + "\n";
  }
  return out;
}

// The linear search through the result removes duplicates while keeping first-use order. Shared
// host fields are included; sequenceObjectFields() filters them out afterwards.
std::vector<std::string> scriptFields(const SequenceScript& s) {
  std::vector<std::string> out;
  for (const SequenceStep& step : s.steps)
    for (const StepAction& a : step.actions)
      if (!a.field.empty() && std::find(out.begin(), out.end(), a.field) == out.end())
        out.push_back(a.field);
  return out;
}

// The script is taken by value because the coroutine outlives the call that made it and reads the
// steps after each wait. The host is held by reference, so it has to live as long as the sequence
// runs.
Sequence playScript(SequenceHost& host, SequenceScript script) {
  // Look everything up first: a script that cannot finish must not hold the train or hide the
  // HUD half-way.
  std::vector<std::vector<Ref<SceneObject>>> objects(script.steps.size());
  for (size_t i = 0; i < script.steps.size(); ++i)
    for (const StepAction& a : script.steps[i].actions) {
      // Actions without an object still add an empty entry, which keeps objects[i][k] lined up
      // with steps[i].actions[k].
      Ref<SceneObject> o;
      if (stepKindNeedsObject(a.kind)) {
        SceneObject& found = host.sequenceObject(a.field);
        // Show and Hide have no check, since they switch the object itself and need no component
        // on it.
        if (const KindRow& r = row(a.kind); r.check) r.check(found, a);
        o = &found;
      }
      objects[i].push_back(o);
    }
  for (size_t i = 0; i < script.steps.size(); ++i) {
    const SequenceStep& step = script.steps[i];
    for (size_t k = 0; k < step.actions.size(); ++k) {
      const StepAction& a = step.actions[k];
      SceneObject* o = nullptr;
      if (stepKindNeedsObject(a.kind)) {
        // The handle is resolved again at the step, because the object may have been destroyed
        // during an earlier wait. The sequence then ends with this exception, and the steps
        // already played stay in effect.
        o = objects[i][k].get();
        if (!o) throw MissingReference(a.field);
      }
      row(a.kind).run(host, a, o);
    }
    // The marker is assigned, not computed, so the exact comparison of doubles holds. Leaving the
    // loop skips the wait and later steps but still reports the finish below; a last step with a
    // real wait reports it after that wait.
    if (step.wait == kEndOfSequence) break;
    co_await seconds(step.wait);
  }
  host.sequenceFinished(script.name);
}

void startScript(SequenceHost& host, SequenceScript script) {
  std::string name = script.name;
  host.sequenceOwner().startSequence(
      playScript(host, std::move(script)).named(std::move(name)).inGroup(kScriptedSequences));
}

namespace steps {

StepAction show(std::string field) {
  return act(StepKind::Show, std::move(field));
}

StepAction hide(std::string field) {
  return act(StepKind::Hide, std::move(field));
}

// Sets kind, field and value; vector and text keep their defaults, so velocity and sky actions
// need those filled in by the caller afterwards.
StepAction act(StepKind kind, std::string field, float value) {
  StepAction a;
  a.kind = kind;
  a.field = std::move(field);
  a.value = value;
  return a;
}

}  // namespace steps

}  // namespace sw
