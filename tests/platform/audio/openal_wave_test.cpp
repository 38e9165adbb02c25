// Hears the game: OpenAL writes what it plays to a WAV file, and the test finds the horn and the
// engine in it.
#ifdef STEELWAY_HAS_DESKTOP
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/desktop/openal_backend.h"

extern char** environ;

namespace sw {
namespace {

constexpr const char* kChildFlag = "STEELWAY_WAVE_CHILD";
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
  std::unique_ptr<AudioBackend> openal = makeOpenAlBackend();
  ASSERT_NE(openal, nullptr) << "the wave driver did not open";
  engine.service<AudioSystem>().setBackend(std::move(openal));
  AudioListener::volume = 1;
  SceneObject& train = engine.createObject("Train");
  AudioSource* horn = train.add<AudioSource>();
  horn->clip = clips::Horn;
  AudioSource* hum = train.add<AudioSource>();
  hum->clip = clips::EngineHum;
  hum->loop = true;
  auto runReal = [&](double seconds) {
    const auto frame = std::chrono::duration<double>(Clock::kFrame);
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < static_cast<int>(seconds / Clock::kFrame); ++i) {
      engine.frame();
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
      std::this_thread::sleep_until(next);
    }
  };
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

std::vector<float> readWavMono(const std::filesystem::path& file, int& rate) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) {
    uint16_t v;
    std::memcpy(&v, &bytes[at], 2);
    return v;
  };
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) ||
      std::memcmp(&bytes[8], "WAVE", 4))
    return {};
  int channels = 0, bits = 0, format = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(&bytes[at], 4);
    size_t size = u32(at + 4);
    const size_t body = at + 8;
    if (id == "fmt ") {
      format = u16(body);
      channels = u16(body + 2);
      rate = static_cast<int>(u32(body + 4));
      bits = u16(body + 14);
      if (format == 0xFFFE) format = u16(body + 24);  // the sub-format of an extensible header
    } else if (id == "data") {
      // A writer killed before closing leaves the size unset; take what is there.
      size = std::min(size, bytes.size() - body);
      const size_t frameBytes = static_cast<size_t>(channels * bits / 8);
      if (!channels || !frameBytes) return {};
      std::vector<float> out(size / frameBytes);
      for (size_t f = 0; f < out.size(); ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
          const size_t p = body + f * frameBytes + static_cast<size_t>(c * bits / 8);
          if (format == 3 && bits == 32) {
            float v;
            std::memcpy(&v, &bytes[p], 4);
            sum += v;
          } else if (format == 1 && bits == 16) {
            sum += static_cast<int16_t>(u16(p)) / 32768.0f;
          } else if (format == 1 && bits == 8) {
            sum += (static_cast<uint8_t>(bytes[p]) - 128) / 128.0f;
          } else {
            return {};
          }
        }
        out[f] = sum / channels;
      }
      return out;
    }
    at = body + size + (size & 1);
  }
  return {};
}

// Amplitude of one frequency over a stretch of samples (Goertzel).
float amplitudeAt(const float* x, size_t n, double freq, double rate) {
  const double w = 2 * M_PI * freq / rate, k = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double s0 = x[i] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
  return static_cast<float>(2 * std::sqrt(std::max(0.0, power)) / n);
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
  if (std::getenv(kChildFlag)) {
    playTheGame();
    return;
  }
  // OpenAL reads its driver choice once per process, so the listening run gets a fresh one.
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("steelway_wave_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path wav = dir / "heard.wav", conf = dir / "alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\n"
                      << "[wave]\nfile = " << wav.string() << "\n";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ALSOFT_", 7) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
      env.push_back(*e);
  env.push_back(std::string(kChildFlag) + "=1");
  env.push_back("ALSOFT_DRIVERS=wave");
  env.push_back("ALSOFT_CONF=" + conf.string());
  env.push_back("ASAN_OPTIONS=detect_leaks=0");  // the sound library's own allocations are not ours
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = std::string("--gtest_filter=") + kTestName;
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the playing run did not finish within 60 s";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the playing run failed (status " << status << ")";

  int rate = 0;
  const std::vector<float> x = readWavMono(wav, rate);
  ASSERT_GT(rate, 0) << "no readable WAV at " << wav;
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

  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sw
#endif  // STEELWAY_HAS_DESKTOP
