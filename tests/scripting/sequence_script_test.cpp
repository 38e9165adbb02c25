// The step vocabulary and the script player on a small host: every kind's effect, the waits,
// a missing field, and the group the skip button stops.
#include "scripting/sequence_script.h"

#include <gtest/gtest.h>

#include <map>

#include "app/register_all.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/light.h"
#include "platform/ui/controls.h"
#include "scripting/sequence_families.h"

namespace sw {
namespace {

using namespace steps;

// A host that keeps its fields in a map and counts the train hooks.
class ScriptHost : public Behaviour, public SequenceHost {
 public:
  // The transparent comparator lets find() take a string_view without building a string.
  std::map<std::string, Ref<SceneObject>, std::less<>> fields;
  Ref<AudioSource> music;
  Ref<Slider> throttle;
  int held = 0, released = 0, horn = 0;
  std::vector<std::string> finished;

  Behaviour& sequenceOwner() override { return *this; }
  // An absent key and an entry whose reference is null end the same way, in a MissingReference
  // that carries the field name. The missing-object test looks for that name in the log.
  SceneObject& sequenceObject(std::string_view f) override {
    auto it = fields.find(f);
    if (it == fields.end() || !it->second) throw MissingReference(std::string(f));
    return *it->second;
  }
  void trainPre() override { ++held; }
  void trainPost() override { ++released; }
  void SoundBtnHud() override { ++horn; }
  AudioSource& sequenceMusic() override { return *music; }
  Slider& sequenceThrottle() override { return *throttle; }
  void sequenceFinished(const std::string& n) override { finished.push_back(n); }
};

class SequenceScriptTest : public ::testing::Test {
 protected:
  // Types are registered before any object is created, and one frame runs before a test starts its
  // script.
  void SetUp() override {
    registerAllTypes();
    host = engine.createObject("Host").add<ScriptHost>();
    host->music = engine.createObject("Music").add<AudioSource>();
    host->music->clip = "horn";
    host->throttle = engine.createObject("Throttle").add<Slider>();
    engine.frame();
  }
  // RenderSettings::current is static and outlives the fixture's engine, so a sky or fog change
  // would otherwise carry over into the next test.
  void TearDown() override { RenderSettings::resetCurrent(); }
  // The object's name and its key in the host's map are the same string, so a step that names the
  // field finds this object.
  SceneObject& place(const std::string& field, bool active = true) {
    SceneObject& o = engine.createObject(field);
    o.setActive(active);
    host->fields[field] = &o;
    return o;
  }
  Engine engine;
  // Non-owning: the component sits on an object created by the engine above.
  ScriptHost* host = nullptr;
};

TEST_F(SequenceScriptTest, EveryKindActsOnItsObjectAndTheHostInStepOrder) {
  SceneObject& cam = place("cam", false);
  SceneObject& hud = place("hud");
  auto* zone = place("zone").add<BoxCollider>();
  zone->isTrigger = true;
  auto* anim = place("anim").add<Animator>();
  auto* audio = place("audio").add<AudioSource>();
  auto* body = place("body").add<Rigidbody>();
  SceneObject& turned = place("turned");
  // A yaw of 90 degrees turns local +Z onto world +X, so the relative kick of {0, 0, 12} must come
  // out as about 12 on x and 0 on z.
  turned.setEulerAngles({0, 90, 0});  // facing +X
  auto* turnedBody = turned.add<Rigidbody>();

  // Both kicks use the same vector on purpose: the plain one is applied in world axes, the
  // relative one in the object's own, and only the turned body can tell them apart.
  StepAction kick = act(StepKind::VelocityChange, "body");
  kick.vector = {0, 0, 12};
  StepAction ownKick = act(StepKind::RelativeVelocityChange, "turned");
  ownKick.vector = {0, 0, 12};
  StepAction sky = act(StepKind::SetSky);
  sky.text = "dusk";
  // Fog is switched on first so that FogOff has something to change.
  RenderSettings::current.fog = true;
  // The second step undoes or completes what the first one did, so each switch is seen in both
  // positions. The 1.5 between them is the wait in seconds before the second step.
  SequenceScript s{
      "Everything",
      {{{show("cam"), hide("hud"), act(StepKind::TrainPre), act(StepKind::DisableTrigger, "zone"),
         act(StepKind::DisableAnimation, "anim"), act(StepKind::DisableAudio, "audio"),
         act(StepKind::SetThrottle, {}, 0.4f), kick, ownKick, sky, act(StepKind::FogOff)},
        1.5},
       {{act(StepKind::SetKinematic, "body", 1), act(StepKind::EnableTrigger, "zone"),
         act(StepKind::EnableAnimation, "anim"), act(StepKind::EnableAudio, "audio"),
         act(StepKind::TrainPost), act(StepKind::SoundBtnHud), act(StepKind::PlayMusic, {}, 1)},
        kEndOfSequence}}};
  // The prefix "show cam; hide hud; " is exactly 20 characters long, so only the first two actions
  // are compared.
  EXPECT_EQ(describeScript(s).substr(0, 20), "show cam; hide hud; ");
  startScript(*host, s);

  // The first step ran inside the start.
  EXPECT_TRUE(cam.activeSelf());
  EXPECT_FALSE(hud.activeSelf());
  EXPECT_EQ(host->held, 1);
  EXPECT_FALSE(zone->enabled());
  EXPECT_FALSE(anim->enabled());
  EXPECT_FALSE(audio->enabled());
  EXPECT_FLOAT_EQ(host->throttle->value, 0.4f);
  EXPECT_FLOAT_EQ(body->velocity.z, 12);
  EXPECT_NEAR(turnedBody->velocity.x, 12, 1e-4);  // along its own forward axis
  EXPECT_NEAR(turnedBody->velocity.z, 0, 1e-4);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_EQ(RenderSettings::current.skybox, "dusk");
  EXPECT_FALSE(RenderSettings::current.fog);
  EXPECT_EQ(host->runningSequences(), 1);
  EXPECT_EQ(host->engine().runningSequenceNames(*host), std::vector<std::string>{"Everything"});

  // 1.4 s stays short of the 1.5 s wait; the next 0.2 s reaches 1.6 s and lets the second step
  // run.
  engine.run(1.4);
  EXPECT_EQ(host->released, 0);
  engine.run(0.2);
  EXPECT_TRUE(zone->enabled() && anim->enabled() && audio->enabled());
  EXPECT_TRUE(body->isKinematic);
  EXPECT_EQ(host->released, 1);
  EXPECT_EQ(host->horn, 1);
  EXPECT_TRUE(host->music->isPlaying());  // scheduled a real second ahead
  EXPECT_EQ(host->runningSequences(), 0);
  EXPECT_EQ(host->finished, std::vector<std::string>{"Everything"});
}

TEST_F(SequenceScriptTest, AMissingObjectStopsTheScriptBeforeItsFirstStepAndNamesTheField) {
  SceneObject& hud = place("hud");
  place("noTrigger");  // an object without the trigger volume the script switches
  // The capture has to exist before the scripts start, because the failures are logged while they
  // run.
  log::Capture capture;
  for (const char* missing : {"cameraNowhere", "noTrigger"}) {
    SequenceScript s{"Broken",
                     {{{hide("hud"), act(StepKind::TrainPre)}, 1},
                      {{act(StepKind::DisableTrigger, missing), show("hud")}, kEndOfSequence}}};
    // The two rounds fail differently. cameraNowhere is not in the map, so a plain show fails on
    // the object itself; noTrigger is found, but DisableTrigger fails for want of a collider.
    if (std::string(missing) == "cameraNowhere") s.steps[1].actions = {show(missing)};
    startScript(*host, s);
    engine.run(2);
  }
  // The bad reference sits in the second step, yet the first step's hide and TrainPre must have
  // had no effect. The held count is the firmer proof, since nothing in the script could set it
  // back to 0.
  EXPECT_TRUE(hud.activeSelf());
  EXPECT_EQ(host->held, 0);
  EXPECT_TRUE(host->finished.empty());
  EXPECT_EQ(capture.count("cameraNowhere"), 1);
  EXPECT_EQ(capture.count("noTrigger's trigger volume"), 1);
}

TEST_F(SequenceScriptTest, TheScriptedGroupStopsWithoutTouchingTheOwnersOtherSequences) {
  SceneObject& cam = place("cam", false);
  startScript(*host, {"Shot", {{{show("cam")}, 2}, {{hide("cam")}, kEndOfSequence}}});
  bool paid = false;
  // The flag goes in as a parameter because a coroutine copies its parameters into its frame. A
  // capture would live in the temporary lambda, which is gone before the sequence resumes.
  host->startSequence([](bool* p) -> Sequence {
    co_await seconds(2);
    *p = true;
  }(&paid));
  // Both sequences are due at 2 s and the run lasts 3 s, so only the stop can account for the
  // shot's missing hide.
  host->stopSequences(kScriptedSequences);
  engine.run(3);
  EXPECT_TRUE(cam.activeSelf());  // the shot's later step never ran
  EXPECT_TRUE(paid);
}

TEST(SequenceFamilies, EveryMemberBuildsAndNamesItsObjectsOnce) {
  int members = 0;
  for (const SequenceFamily& f : sequenceFamilies())
    for (const SequenceEntry& e : f.entries) {
      // Counted by hand so that the total below fails when a family gains or loses a member.
      ++members;
      const SequenceScript s = f.build(e.sequence);
      EXPECT_EQ(s.name, e.sequence);
      ASSERT_FALSE(s.steps.empty()) << e.sequence;
      EXPECT_EQ(s.steps.back().wait, kEndOfSequence) << e.sequence;
      EXPECT_TRUE(findSequence(e.sequence).has_value());
    }
  // The sum is 55; adding or removing a sequence means changing the matching term.
  EXPECT_EQ(members, 28 + 16 + 1 + 8 + 2);  // shots, cut scenes, tour, events, launches
  const auto& fields = sequenceObjectFields();
  for (const char* f : {"cameraLvl5", "camera2Lvl5", "camTrigger4", "helicopter", "cutCam2Lvl1",
                        "cam1Lvl2", "cutCamLvl20", "cam2Trigger10"})
    EXPECT_NE(std::find(fields.begin(), fields.end(), f), fields.end()) << f;
  EXPECT_EQ(std::find(fields.begin(), fields.end(), "gamePlayPanel"), fields.end());
  EXPECT_FALSE(findSequence("CamLvl1").has_value());
}

}  // namespace
}  // namespace sw
