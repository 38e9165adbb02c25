// Hears the game: OpenAL writes what it plays to a WAV file, and the test finds the horn and the
// engine in it.
#ifdef STEELWAY_HAS_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio.h"
#include "wave_capture.h"

namespace sw {
namespace {

using test::amplitudeAt;

constexpr const char* kTestName = "OpenAlWave.HearsTheHornThenTheEngineRisingWithTheThrottle";

// The drive control's engine-sound rule: volume 2 x fill (clamped), pitch 0.5 x fill + 0.75.
void setThrottle(AudioSource& engineSound, float fill) {
  engineSound.setVolume(2 * fill);
  engineSound.pitch = 0.5f * fill + 0.75f;
}
constexpr float kLowFill = 0.2f, kHighFill = 0.9f;
constexpr float kHumHz = 80.0f;  // the engine hum's fundamental at pitch 1

// The child's side: play through OpenAL in real time, frame by frame as the desktop does.
void playTheGame() {
  Engine engine;
  ASSERT_TRUE(test::playThroughOpenAl(engine)) << "the wave driver did not open";
  SceneObject& train = engine.createObject("Train");
  AudioSource* horn = train.add<AudioSource>();
  horn->clip = clips::Horn;
  AudioSource* hum = train.add<AudioSource>();
  hum->clip = clips::EngineHum;
  hum->loop = true;
  auto runReal = [&](double seconds) { test::runRealTime(engine, seconds); };
  runReal(0.3);
  horn->play();
  runReal(2.1);
  ASSERT_FALSE(horn->isPlaying());
  setThrottle(*hum, kLowFill);
  hum->play();
  runReal(1.6);
  setThrottle(*hum, kHighFill);
  runReal(1.6);
  hum->stop();
  runReal(0.3);
}

float median(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Window {
  double t;
  float rms;
  float hornShare;  // share of the window's energy in the horn's two tones
  float peakHz;     // strongest frequency between 40 and 200 Hz
};

std::vector<Window> analyse(const std::vector<float>& x, int rate) {
  // A 20:1 box-filtered copy is plenty for finding a drone below 200 Hz, and twenty times cheaper.
  const int dec = 20;
  std::vector<float> low(x.size() / dec);
  for (size_t i = 0; i < low.size(); ++i) {
    float s = 0;
    for (int j = 0; j < dec; ++j) s += x[i * dec + j];
    low[i] = s / dec;
  }
  const double lowRate = static_cast<double>(rate) / dec;
  const size_t win = static_cast<size_t>(0.4 * rate), hop = static_cast<size_t>(0.1 * rate);
  std::vector<Window> out;
  for (size_t at = 0; at + win <= x.size(); at += hop) {
    Window w{static_cast<double>(at) / rate, 0, 0, 0};
    double e = 0;
    for (size_t i = 0; i < win; ++i) e += x[at + i] * x[at + i];
    w.rms = static_cast<float>(std::sqrt(e / win));
    if (w.rms > 1e-4f) {
      const float a1 = amplitudeAt(&x[at], win, 311.13, rate),
                  a2 = amplitudeAt(&x[at], win, 369.99, rate);
      w.hornShare = (a1 * a1 + a2 * a2) / 2 / (w.rms * w.rms);
      float best = 0;
      for (double f = 40; f <= 200; f += 0.5) {
        const float a = amplitudeAt(&low[at / dec], win / dec, f, lowRate);
        if (a > best) {
          best = a;
          w.peakHz = static_cast<float>(f);
        }
      }
    }
    out.push_back(w);
  }
  return out;
}

TEST(OpenAlWave, HearsTheHornThenTheEngineRisingWithTheThrottle) {
  if (test::isWaveChild()) {
    playTheGame();
    return;
  }
  int rate = 0;
  const std::vector<float> x = test::hearChildRun(kTestName, rate);
  ASSERT_GT(rate, 0);
  ASSERT_GT(x.size(), static_cast<size_t>(rate) * 5) << "the WAV holds less than the 5 s played";
  const std::vector<Window> ws = analyse(x, rate);

  // Each sound is its longest unbroken stretch of windows: on a loaded machine the wave writer can
  // stutter and leave a stray window that, taken alone, would put the engine before the horn.
  auto longestRun = [&](auto&& heard) {
    std::vector<const Window*> best, run;
    for (const auto& w : ws) {
      if (w.rms >= 0.02f && heard(w)) {
        if (!run.empty() && w.t - run.back()->t > 0.35) run.clear();
        run.push_back(&w);
        if (run.size() > best.size()) best = run;
      }
    }
    return best;
  };
  const std::vector<const Window*> hornWs =
      longestRun([](const Window& w) { return w.hornShare > 0.4f; });
  const std::vector<const Window*> engineWs =
      longestRun([](const Window& w) { return w.hornShare < 0.05f; });
  ASSERT_GE(hornWs.size(), 10u) << "the horn's two tones were not heard for a second";
  ASSERT_GE(engineWs.size(), 20u) << "the engine was not heard for two seconds";
  EXPECT_LT(hornWs.back()->t, engineWs.front()->t) << "the horn came after the engine";

  // Split the engine's stretch at its middle: low throttle first, high throttle after.
  const double mid = (engineWs.front()->t + engineWs.back()->t) / 2;
  std::vector<float> before, after;
  for (const Window* w : engineWs) (w->t < mid ? before : after).push_back(w->peakHz);
  const float lowHz = median(before), highHz = median(after);
  EXPECT_NEAR(lowHz, kHumHz * (0.5f * kLowFill + 0.75f), 3.0f);
  EXPECT_NEAR(highHz, kHumHz * (0.5f * kHighFill + 0.75f), 3.0f);
  EXPECT_GT(highHz, lowHz + 15.0f) << "the engine's pitch did not rise with the throttle";
}

}  // namespace
}  // namespace sw
#endif  // STEELWAY_HAS_DESKTOP
