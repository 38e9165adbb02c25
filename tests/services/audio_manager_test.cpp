// The sound service: one instance across scene loads, the switches and the overlapping events.
#include "services/audio_manager.h"

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "services/services.h"

namespace sw {
namespace {

// A scene holding one sound service whose sources sit under the object named `root`.
json serviceScene(const std::string& root) {
  // With root "Sound" the prefix is "/Sound/", so the music reference becomes "/Sound/Music",
  // matching the child of that name. No buttonClickAudioSource is given, and the last test depends
  // on that gap.
  const std::string p = "/" + root + "/";
  return json::parse(R"({"objects": [{"name": ")" + root +
                     R"(", "components": [{"type": "AudioManager",
      "bgMusicASource": ")" +
                     p + R"(Music", "hornAudioSource": ")" + p + R"(Horn",
      "crashAudioSource": ")" +
                     p + R"(Crash", "eventsAudioSource": ")" + p + R"(Events",
      "menuBackGroundMusic": "menu_music", "gamePlayBackgroundMusic": "gameplay_music",
      "sfxAudioSources": [")" +
                     p + R"(Horn", ")" + p + R"(Crash"]}],
    "children": [
      {"name": "Music", "components": [{"type": "AudioSource", "loop": true}]},
      {"name": "Horn", "components": [{"type": "AudioSource", "clip": "horn"}]},
      {"name": "Crash", "components": [{"type": "AudioSource", "clip": "crash"}]},
      {"name": "Events", "components": [{"type": "AudioSource"}]}]}]})");
}

// Counts components rather than objects, so two services on one object would count as two.
int countServices(Engine& e) {
  int n = 0;
  e.walk([&](SceneObject& o) { n += static_cast<int>(o.getAll<AudioManager>().size()); });
  return n;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  // The types are registered before loading because the scene names its components by string. The
  // instance is read only after a frame has run, so the service has had its chance to start.
  void SetUp() override {
    registerAudioTypes(registry());
    registerServiceTypes(registry());
    engine.loadSceneJson(serviceScene("Sound"), "First", "first.json");
    engine.frame();
    am = AudioManager::_instance.get();
  }
  Engine engine;
  // Borrowed from the engine's scene, so it must not be used once the service's object has been
  // destroyed.
  AudioManager* am = nullptr;
};

TEST_F(AudioManagerTest, TheFirstServiceSurvivesLaterScenesAndTheirCopiesGo) {
  ASSERT_NE(am, nullptr);
  AudioManager* first = am;
  engine.loadSceneJson(serviceScene("Sound"), "Second", "second.json");
  engine.frame();  // the copy starts, destroys itself, and is gone at the frame end
  EXPECT_EQ(countServices(engine), 1);
  EXPECT_EQ(AudioManager::_instance.get(), first);
  // A different root name lets the path lookup below tell the newcomer from the survivor; a second
  // "Sound" would leave that lookup ambiguous.
  engine.loadSceneJson(serviceScene("OtherSound"), "Third", "third.json");
  engine.frame();
  EXPECT_EQ(countServices(engine), 1);
  EXPECT_EQ(AudioManager::_instance.get(), first);
  EXPECT_EQ(engine.findObject("/OtherSound"), nullptr);
  first->playHornSound();  // its own sources came along with it
  EXPECT_TRUE(first->hornAudioSource->isPlaying());
}

TEST_F(AudioManagerTest, TheStaticReadsAbsentOnceTheServiceIsGone) {
  ASSERT_TRUE(AudioManager::_instance);
  engine.destroy(am->object());
  // The destroyed object goes at the end of a frame, so one has to run before the static is
  // checked.
  engine.frame();
  EXPECT_FALSE(AudioManager::_instance);
}

TEST_F(AudioManagerTest, EffectsSwitchedOffStaySilentUntilSwitchedOn) {
  am->sfxOnOff(false);
  am->playHornSound();
  am->playCrashSound();
  EXPECT_FALSE(am->hornAudioSource->isPlaying());
  EXPECT_FALSE(am->crashAudioSource->isPlaying());
  am->gamePlayMusic();  // music is not among the effects
  EXPECT_TRUE(am->bgMusicASource->isPlaying());
  am->sfxOnOff(true);
  am->playHornSound();
  EXPECT_TRUE(am->hornAudioSource->isPlaying());
}

TEST_F(AudioManagerTest, EventsOverlapOnTheirSource) {
  log::Capture cap;
  // Plays the same clip through both overloads, first as a library entry and then by name. The
  // first must still be sounding after 0.1 seconds, so a count of 2 shows the second call added a
  // voice instead of replacing one.
  am->playEvent(clipLibrary().find(clips::Thunder));
  engine.run(0.1);
  am->playEvent(std::string(clips::Thunder));
  EXPECT_EQ(am->eventsAudioSource->oneShotCount(), 2);
  EXPECT_EQ(cap.count("play Event"), 2);
}

TEST_F(AudioManagerTest, MusicSwitchesClipsRestartsAndObeysItsSwitch) {
  log::Capture cap;
  am->menuMusic();
  // Moves playback well past the start, so that the zero read after the switch to gameplay music
  // proves a restart. No frame runs between that switch and the reading, which keeps it at zero.
  engine.run(1.0);
  EXPECT_EQ(am->bgMusicASource->clip, clips::MenuMusic);
  EXPECT_GT(am->bgMusicASource->time(), 0.9f);
  am->gamePlayMusic();
  EXPECT_EQ(am->bgMusicASource->clip, clips::GameplayMusic);
  EXPECT_FLOAT_EQ(am->bgMusicASource->time(), 0.0f);
  am->bgStop();
  EXPECT_FALSE(am->bgMusicASource->isPlaying());
  EXPECT_EQ(cap.count("bgStop()"), 1);
  am->musicOnOff(false);
  am->bgPlay();
  EXPECT_FALSE(am->bgMusicASource->isPlaying());
  am->musicOnOff(true);
  // Playback is asked for again after the switch goes back on. The clip check then shows that
  // neither the stop nor the refused play lost the gameplay music.
  am->bgPlay();
  EXPECT_TRUE(am->bgMusicASource->isPlaying());
  EXPECT_EQ(am->bgMusicASource->clip, clips::GameplayMusic);
}

TEST_F(AudioManagerTest, AnUnsetSourceIsOneLoggedMissingReference) {
  log::Capture cap;
  // The operation is looked up by name and run under the engine's guard, which returns false when
  // the call fails. The log must name the unset field exactly once.
  const OpInfo* op = findOp(*am, "playButtonClick");
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(engine.guarded(*am, "binding", [&] { callOp(*am, *op, {}); }));
  EXPECT_EQ(cap.count("buttonClickAudioSource"), 1);
}

}  // namespace
}  // namespace sw
