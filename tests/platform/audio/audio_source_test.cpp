// Audio sources on the silent backend: timing, one-shots, volume, enabling and scene data.
#include <gtest/gtest.h>

#include <cmath>
#include <future>

#include "platform/audio/audio.h"

namespace sw {
namespace {

// Test tones of exact lengths, so timing expectations read directly.
void addTestClips() {
  // SetUp calls this before each test, but the clips stay in the library, so the flag makes the
  // adds happen once per process.
  static bool done = false;
  if (done) return;
  done = true;
  auto tone = [](double seconds) {
    // The library gets a generator, not samples. It builds seconds x rate samples for whatever
    // rate it is asked for, so the clip's length holds at any rate: 1.0 s at 8000 per second is
    // 8000 samples.
    return [seconds](int sr) {
      std::vector<float> s(static_cast<size_t>(seconds * sr));
      for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(6.2831853f * 440.0f * i / sr);
      return s;
    };
  };
  clipLibrary().add("test_1s", tone(1.0));
  clipLibrary().add("test_2s", tone(2.0));
}

// Gives each test its own engine with one enabled source set to the one-second clip. src is a
// plain pointer to a component on an object of that engine, so it must not be used after the
// engine is gone.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    addTestClips();
    // The master volume is static and outlives the engine. It is reset both here and in TearDown,
    // so a test that lowers it cannot affect the next.
    AudioListener::volume = 1;
    src = engine.createObject("Speaker").add<AudioSource>();
    src->clip = "test_1s";
  }
  void TearDown() override { AudioListener::volume = 1; }
  void runFor(double seconds) { engine.run(seconds); }
  SilentBackend& silent() {
    // The cast is to a reference, so a backend of another type throws std::bad_cast instead of
    // giving null.
    return dynamic_cast<SilentBackend&>(engine.service<AudioSystem>().backend());
  }

  Engine engine;
  AudioSource* src = nullptr;
};

// Both times are seconds of engine time since play(), not positions in the clip. The one-second
// clip at pitch 2 lasts 0.5 s, hence the checks at 0.45 and 0.55.
struct TimingCase {
  float pitch;
  bool loop;
  double stillPlayingAt;
  double endedBy;  // < 0: never ends
};

TEST_F(AudioSourceTest, AClipEndsAfterItsLengthOverPitchUnlessItLoops) {
  const TimingCase cases[] = {
      {1.0f, false, 0.95, 1.05},
      {2.0f, false, 0.45, 0.55},
      {0.5f, false, 1.95, 2.05},
      {1.0f, true, 3.5, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("pitch " + std::to_string(c.pitch) + (c.loop ? " loop" : ""));
    src->pitch = c.pitch;
    src->loop = c.loop;
    src->play();
    EXPECT_TRUE(src->isPlaying());
    runFor(c.stillPlayingAt);
    EXPECT_TRUE(src->isPlaying());
    if (c.endedBy > 0) {
      // runFor adds to the time already run, so only the difference is run here: 1.05 - 0.95 = 0.1
      // s.
      runFor(c.endedBy - c.stillPlayingAt);
      EXPECT_FALSE(src->isPlaying());
      // The ended voice must also be gone from the backend, not merely reported as ended by the
      // source.
      EXPECT_EQ(silent().voiceCount(), 0);
    } else {
      EXPECT_LT(src->time(), 1.0f);  // wrapped, not running past the clip
      // The cases share one source, so the looping one has to be stopped by hand.
      src->stop();
      EXPECT_FALSE(src->isPlaying());
    }
  }
}

TEST_F(AudioSourceTest, PitchChangedWhilePlayingChangesTheRemainingTime) {
  src->play();
  runFor(0.5);
  src->pitch = 2;  // the other half now takes a quarter second
  // At pitch 2 this uses up 0.4 s of the clip. The last 0.1 s of it takes 0.05 s, which the next
  // run passes.
  runFor(0.2);
  EXPECT_TRUE(src->isPlaying());
  runFor(0.1);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, PlayDelayedStartsLaterAndEndsLater) {
  src->playDelayed(0.5f);
  EXPECT_TRUE(src->isPlaying());  // scheduled counts as playing
  runFor(0.45);
  EXPECT_FLOAT_EQ(src->time(), 0.0f);
  runFor(0.2);
  // 0.65 s after the call, less the 0.5 s delay, is 0.15 s into the clip.
  EXPECT_GT(src->time(), 0.1f);
  runFor(0.8);  // 1.45 s: 0.95 s into the clip
  EXPECT_TRUE(src->isPlaying());
  runFor(0.1);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheMainClipFromItsBeginning) {
  src->play();
  runFor(0.6);
  src->play();
  runFor(0.1);
  EXPECT_NEAR(src->time(), 0.1f, 0.02f);
  // The second play() replaces the first voice. Without that, two copies of the clip would sound
  // together.
  EXPECT_EQ(silent().voiceCount(), 1);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndNeverCutTheMainClip) {
  src->clip = "test_2s";
  src->play();
  runFor(0.5);
  src->playOneShot("test_1s");
  runFor(0.2);
  src->playOneShot("test_1s");
  runFor(0.3);
  EXPECT_NEAR(src->time(), 1.0f, 0.02f);  // main clip went on untouched
  EXPECT_EQ(src->oneShotCount(), 2);
  // One voice for the main clip and one for each of the two one-shots.
  EXPECT_EQ(silent().voiceCount(), 3);
  runFor(0.6);  // first one-shot ended at 1.5 s, second ends at 1.7 s
  EXPECT_EQ(src->oneShotCount(), 1);
  // This reaches 2.1 s, past the end of the two-second main clip as well.
  runFor(0.5);
  EXPECT_EQ(src->oneShotCount(), 0);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, OneShotKeepsTheSourcePlayingAfterTheMainClipEnds) {
  src->play();
  runFor(0.8);
  src->playOneShot(clipLibrary().find("test_1s"));
  runFor(0.5);  // main ended at 1.0 s, one-shot runs to 1.8 s
  EXPECT_TRUE(src->isPlaying());
  // time() follows the main clip alone, so it reads zero although the one-shot still sounds.
  // stop() below ends the one-shot too.
  EXPECT_FLOAT_EQ(src->time(), 0.0f);
  src->stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(silent().voiceCount(), 0);
}

TEST_F(AudioSourceTest, UnknownOrMissingOneShotClipIsLoggedAndPlaysNothing) {
  log::Capture cap;
  src->playOneShot("no_such_clip");
  // The cast selects the overload that takes a clip pointer, not the one that takes a name.
  src->playOneShot(static_cast<const AudioClip*>(nullptr));
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(cap.count("unknown audio clip 'no_such_clip'"), 1);
  // Both failures log the path of the source's object, while only the first has a clip name to
  // report.
  EXPECT_EQ(cap.count("/Speaker"), 2);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesTheBackendWithMuteAndMaster) {
  src->setVolume(1.7f);
  EXPECT_FLOAT_EQ(src->volume, 1.0f);
  src->setVolume(-0.2f);
  EXPECT_FLOAT_EQ(src->volume, 0.0f);

  src->play();
  src->volume = 2.5f;  // written past the setter, as a drive rule "2 x fill" does
  AudioListener::volume = 0.3f;
  // Volume and mute are plain fields here, so a frame has to run before the backend sees them. The
  // 2.5 arrives there as 1, and the master volume stays a separate gain instead of being
  // multiplied into the voice's.
  runFor(1.0 / 60);
  const VoiceId v = 1;  // first voice of this engine's backend
  EXPECT_FLOAT_EQ(silent().gainOf(v), 1.0f);
  EXPECT_FLOAT_EQ(silent().listenerGain(), 0.3f);
  src->mute = true;
  // Started while muted, this one-shot still gets a voice, the second, whose gain is checked after
  // the mute is lifted: 0.8 x 0.5 = 0.4.
  src->playOneShot("test_1s", 0.5f);
  runFor(1.0 / 60);
  EXPECT_FLOAT_EQ(silent().gainOf(v), 0.0f);
  src->mute = false;
  src->volume = 0.8f;
  runFor(1.0 / 60);
  EXPECT_FLOAT_EQ(silent().gainOf(2), 0.4f);  // the one-shot: volume x its scale
}

TEST_F(AudioSourceTest, ADisabledSourcePlaysNothingUntilEnabledAgain) {
  src->play();
  src->setEnabled(false);
  EXPECT_FALSE(src->isPlaying());
  src->play();
  src->playOneShot("test_1s");
  src->playDelayed(0.1f);
  EXPECT_FALSE(src->isPlaying());
  src->setEnabled(true);
  src->play();
  EXPECT_TRUE(src->isPlaying());
  // Deactivating the object silences its source just as disabling the component does.
  src->object().setActive(false);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, EnablingAPlayOnAwakeSourceStartsItsClipEachTime) {
  // Level events start a tractor's or a helicopter's sound by enabling its source.
  src->setEnabled(false);
  // Set while the source is disabled, so that the enabling below is what starts the clip.
  src->playOnAwake = true;
  src->setEnabled(true);
  EXPECT_TRUE(src->isPlaying());
  runFor(1.2);
  EXPECT_FALSE(src->isPlaying());
  // The clip has ended but the source is still enabled, so it is switched off first to make the
  // next call a real change.
  src->setEnabled(false);
  src->setEnabled(true);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_LT(src->time(), 0.05f);
}

TEST_F(AudioSourceTest, PausedClipHoldsItsPlaceAndResumes) {
  src->play();
  runFor(0.5);
  src->pause();
  // The pause is longer than the whole clip, so a position that kept moving would show. A paused
  // source still counts as playing.
  runFor(2.0);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.5f, 0.02f);
  src->unPause();
  runFor(0.45);
  EXPECT_TRUE(src->isPlaying());
  runFor(0.1);
  EXPECT_FALSE(src->isPlaying());
}

// The complete panel stops time at 0 while its jingle plays; the pause runs at 0.001.
TEST_F(AudioSourceTest, SoundRunsInRealTimeWhateverTheTimeScale) {
  for (double scale : {0.0, 0.001}) {
    engine.clock().timeScale = scale;
    // The delay runs in real time too: 0.25 s plus the one-second clip ends at 1.25 s, between the
    // checks at 1.2 and 1.3.
    src->playDelayed(0.25f);
    runFor(1.2);
    EXPECT_TRUE(src->isPlaying()) << "time scale " << scale;
    runFor(0.1);
    EXPECT_FALSE(src->isPlaying()) << "time scale " << scale;
  }
}

TEST_F(AudioSourceTest, ReplacingTheBackendStopsWhatPlayedOnTheOldOne) {
  src->play();
  engine.service<AudioSystem>().setBackend(std::make_unique<SilentBackend>());
  // Voices belong to their backend and are not carried over, so the clip has to be played again on
  // the new one.
  EXPECT_FALSE(src->isPlaying());
  src->play();
  EXPECT_TRUE(src->isPlaying());
  engine.service<AudioSystem>().setBackend(nullptr);  // keeps the current one
  EXPECT_TRUE(src->isPlaying());
}

class AudioSceneTest : public ::testing::Test {
 protected:
  // Scene data names component types by string, so the audio types must be registered before a
  // scene is loaded.
  void SetUp() override { registerAudioTypes(registry()); }
  Engine engine;
};

TEST_F(AudioSceneTest, SceneDataSetsSourcesAndPlayOnAwakeStartsThem) {
  engine.loadSceneJson(json::parse(R"({"objects": [
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "menu_music", "loop": true,
                                       "playOnAwake": true, "volume": 0.5, "pitch": 1.0}]},
    {"name": "Horn", "components": [{"type": "AudioSource", "clip": "horn"}]}]})"),
                       "audio", "audio.json");
  auto* music = engine.findObject("/Music")->get<AudioSource>();
  auto* horn = engine.findObject("/Horn")->get<AudioSource>();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(horn->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 0.5f);
  // Operations are looked up by name and called through the type description, so this also checks
  // that they are registered under these names.
  const OpInfo* play = findOp(*horn, "Play");
  ASSERT_NE(play, nullptr);
  callOp(*horn, *play, {});
  EXPECT_TRUE(horn->isPlaying());
  callOp(*horn, *findOp(*horn, "Stop"), {});
  EXPECT_FALSE(horn->isPlaying());
  callOp(*horn, *findOp(*horn, "PlayOneShot"), std::string("click"));
  EXPECT_EQ(horn->oneShotCount(), 1);
}

TEST_F(AudioSceneTest, AnUnknownClipNameIsALoadErrorNamingTheField) {
  try {
    engine.loadSceneJson(json::parse(R"({"objects": [
      {"name": "Horn", "components": [{"type": "AudioSource", "clip": "hron"}]}]})"),
                         "bad", "bad.json");
    // Reached only if the load did not throw.
    FAIL() << "scene loaded";
  } catch (const SceneLoadError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
    EXPECT_NE(what.find("clip"), std::string::npos) << what;
    EXPECT_NE(what.find("'hron'"), std::string::npos) << what;
  }
  // A failed load must not leave a half-built scene active.
  EXPECT_EQ(engine.activeScene(), nullptr);
}

}  // namespace
}  // namespace sw
