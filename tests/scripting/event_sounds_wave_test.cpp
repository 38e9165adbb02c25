// Hears the level events: a crossing's bell striking twice a second while its red light shows,
// then lightning's thunder rolling in the low range, through OpenAL's wave driver.
#ifdef STEELWAY_HAS_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../platform/audio/wave_capture.h"
#include "app/register_all.h"
#include "platform/audio/audio.h"
#include "scripting/lightning.h"
#include "scripting/sound_play_time.h"

namespace sw::test {
namespace {

constexpr const char* kTestName = "EventSoundsWave.HearsTheCrossingBellThenThunder";
constexpr double kBellHz = 1150;  // the bell's strike tone
constexpr double kBellSeconds = 2.2;

// The child's side: a crossing's red light with its bell, then a storm.
void playTheEvents() {
  registerAllTypes();
  // Decoded before the device opens: the listening side times the strikes from the device's
  // first sample, and a debug build on a busy machine can take a while to decode them.
  for (const char* clip : {clips::CrossingBell, clips::Thunder}) clipLibrary().find(clip)->pcm();
  Engine engine;
  ASSERT_TRUE(playThroughOpenAl(engine)) << "the wave driver did not open";
  SceneObject& red = engine.createObject("RedLight");
  red.setActive(false);
  red.add<AudioSource>();
  auto* bell = red.add<SoundPlayTime>();
  bell->playOnAwake = bell->loopCheck = true;
  bell->loopWaitTime = 2;
  bell->sound01 = clipLibrary().find(clips::CrossingBell);
  runRealTime(engine, 0.3);
  red.setActive(true);
  runRealTime(engine, kBellSeconds);
  red.setActive(false);  // green: the bell stops with the red light
  SceneObject& storm = engine.createObject("Storm");
  storm.setActive(false);
  SceneObject& bolt = engine.createObject("Bolt", &storm);
  bolt.setActive(false);
  storm.add<AudioSource>();
  auto* l = storm.add<Lightning>();
  l->offMin = l->offMax = 0.3f;
  l->lightning = &bolt;
  l->Thunder = {clipLibrary().find(clips::Thunder)};
  storm.setActive(true);
  for (int i = 0; i < 60 * 4 && !bolt.activeSelf(); ++i) runRealTime(engine, Clock::kFrame);
  ASSERT_TRUE(bolt.activeSelf());
  for (int i = 0; i < 60 * 3 && bolt.activeSelf(); ++i) runRealTime(engine, Clock::kFrame);
  runRealTime(engine, 2.5);  // the thunder rolls on after the flash
}

struct Slice {
  double t;
  float rms;
  float bell;      // amplitude of the bell's tone
  float lowShare;  // share of the energy below about 500 Hz
};

std::vector<Slice> slices(const std::vector<float>& x, int rate) {
  std::vector<Slice> out;
  const size_t win = static_cast<size_t>(0.05 * rate);
  for (size_t at = 0; at + win <= x.size(); at += win) {
    Slice s{static_cast<double>(at) / rate, 0, 0, 0};
    double e = 0, low = 0, avg = 0;
    const size_t box = static_cast<size_t>(rate / 1000);  // a 1 ms box passes the rumble only
    for (size_t i = 0; i < win; ++i) {
      e += x[at + i] * x[at + i];
      avg += x[at + i];
      if (i >= box) avg -= x[at + i - box];
      const double l = avg / box;
      if (i >= box) low += l * l;
    }
    s.rms = static_cast<float>(std::sqrt(e / win));
    s.bell = amplitudeAt(&x[at], win, kBellHz, rate);
    s.lowShare = e > 0 ? static_cast<float>(low / e) : 0;
    out.push_back(s);
  }
  return out;
}

TEST(EventSoundsWave, HearsTheCrossingBellThenThunder) {
  if (isWaveChild()) {
    playTheEvents();
    return;
  }
  int rate = 0;
  const std::vector<float> x = hearChildRun(kTestName, rate);
  ASSERT_GT(rate, 0);
  const std::vector<Slice> s = slices(x, rate);
  ASSERT_GT(s.size(), 60u);

  // Strikes: slices where the bell tone jumps up from the slice before.
  std::vector<double> strikes;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i].bell > 0.05f && s[i].bell > 2.5f * s[i - 1].bell) strikes.push_back(s[i].t);
  // 2.2 s of red light holds four or five strikes; a loaded machine can start the light late
  // enough to lose one, never the rhythm between those heard.
  ASSERT_GE(strikes.size(), 3u) << "the bell was not heard striking";
  EXPECT_LE(strikes.size(), 6u);
  for (size_t i = 1; i < strikes.size(); ++i)
    EXPECT_NEAR(strikes[i] - strikes[i - 1], 0.5, 0.08) << "strike " << i;

  // Thunder: after the last strike has died away, a loud stretch of mostly low rumble.
  const double bellEnd = strikes.back() + 0.6;
  int thunder = 0;
  for (const Slice& sl : s)
    if (sl.t > bellEnd && sl.rms > 0.03f && sl.lowShare > 0.6f && sl.bell < 0.02f) ++thunder;
  EXPECT_GE(thunder, 20) << "no second of low thunder after the bell";
}

}  // namespace
}  // namespace sw::test
#endif  // STEELWAY_HAS_DESKTOP
