// Hearing tests: a test re-runs itself in a child process whose OpenAL output goes to a WAV file
// through OpenAL Soft's wave driver, then analyses what was heard.
#pragma once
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
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/desktop/openal_backend.h"

extern char** environ;

namespace sw::test {

inline constexpr const char* kWaveChildFlag = "STEELWAY_WAVE_CHILD";

/// True in the child run, the one that plays through the wave driver.
inline bool isWaveChild() {
  return std::getenv(kWaveChildFlag) != nullptr;
}

/// Gives the engine the OpenAL backend (in the child, the wave driver); false when it did not open.
inline bool playThroughOpenAl(Engine& engine) {
  std::unique_ptr<AudioBackend> openal = makeOpenAlBackend();
  if (!openal) return false;
  engine.service<AudioSystem>().setBackend(std::move(openal));
  AudioListener::volume = 1;
  return true;
}

/// Runs frames at real-time pace, as the desktop does, so the sound is heard as played.
inline void runRealTime(Engine& engine, double seconds) {
  const auto frame = std::chrono::duration<double>(Clock::kFrame);
  auto next = std::chrono::steady_clock::now();
  for (int i = 0; i < static_cast<int>(seconds / Clock::kFrame); ++i) {
    engine.frame();
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
    std::this_thread::sleep_until(next);
  }
}

/// The samples of a WAV file mixed down to mono (PCM 8/16 or float 32), or empty.
inline std::vector<float> readWavMono(const std::filesystem::path& file, int& rate) {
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

/// Amplitude of one frequency over a stretch of samples (Goertzel).
inline float amplitudeAt(const float* x, size_t n, double freq, double rate) {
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

/// Re-runs this test binary on one test (`Suite.Name`) with the wave driver writing to a fresh
/// file, waits for it (60 s at most) and returns what it played, mono; `rate` gets the sample
/// rate. OpenAL reads its driver choice once per process, hence the child.
inline std::vector<float> hearChildRun(const std::string& testName, int& rate) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                    ("steelway_wave_" + std::to_string(getpid()) + "_" +
                                     std::to_string(std::hash<std::string>{}(testName) % 100000));
  std::filesystem::create_directories(dir);
  const std::filesystem::path wav = dir / "heard.wav", conf = dir / "alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\n"
                      << "[wave]\nfile = " << wav.string() << "\n";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ALSOFT_", 7) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
      env.push_back(*e);
  env.push_back(std::string(kWaveChildFlag) + "=1");
  env.push_back("ALSOFT_DRIVERS=wave");
  env.push_back("ALSOFT_CONF=" + conf.string());
  env.push_back("ASAN_OPTIONS=detect_leaks=0");  // the sound library's own allocations are not ours
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = std::string("--gtest_filter=") + testName;
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), filter.data(), nullptr};
  pid_t child = 0;
  rate = 0;
  if (posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
    ADD_FAILURE() << "could not start the playing run";
    return {};
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the playing run did not finish within 60 s";
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the playing run failed (status " << status << ")";
    return {};
  }
  std::vector<float> x = readWavMono(wav, rate);
  if (rate <= 0) ADD_FAILURE() << "no readable WAV at " << wav;
  std::filesystem::remove_all(dir);
  return x;
}

}  // namespace sw::test
#endif  // STEELWAY_HAS_DESKTOP
