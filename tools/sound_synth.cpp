// The game's sounds as they were first made: additive tones, filtered noise and short
// procedural tunes. Only the sound maker runs this; the game plays the files it wrote.
#include "sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace sw {
namespace synth {
namespace {
constexpr double kTau = 6.283185307179586;
constexpr double kPi = kTau / 2;

// Deterministic noise: every run of the game sounds the same.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t s_;
};

struct OnePole {
  float a = 0, y = 0;
  OnePole(float cutoffHz, int sr) : a(1.0f - std::exp(static_cast<float>(-kTau * cutoffHz / sr))) {}
  float low(float x) { return y += a * (x - y); }
  float high(float x) { return x - low(x); }
};

std::vector<float> silence(double seconds, int sr) {
  return std::vector<float>(static_cast<size_t>(seconds * sr + 0.5), 0.0f);
}

float midiHz(int note) {
  return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// A tone with 1/k-weighted harmonics, a linear attack and an exponential or held decay.
struct Tone {
  double start = 0, length = 0;
  float freq = 440, amp = 0.3f;
  int harmonics = 1;
  float brightness = 1;  // harmonic k weighs brightness^(k-1) / k
  double attack = 0.01, release = 0.05;
  double decay = 0;  // 0: held; else time constant of the exponential decay
};

void addTone(std::vector<float>& s, int sr, const Tone& t) {
  const size_t begin = static_cast<size_t>(t.start * sr);
  const size_t n = static_cast<size_t>(t.length * sr);
  for (size_t i = 0; i < n && begin + i < s.size(); ++i) {
    const double tt = static_cast<double>(i) / sr;
    double env = std::min(1.0, tt / std::max(t.attack, 1e-4));
    if (t.decay > 0) env *= std::exp(-tt / t.decay);
    const double tail = t.length - tt;
    if (tail < t.release) env *= std::max(0.0, tail / t.release);
    double v = 0, w = 1;
    for (int k = 1; k <= t.harmonics; ++k, w *= t.brightness) {
      const double f = t.freq * k;
      if (f > sr * 0.45) break;
      v += w / k * std::sin(kTau * f * tt);
    }
    s[begin + i] += static_cast<float>(t.amp * env * v);
  }
}

// A drum-like thump: a sine whose pitch falls from f0 to f1.
void addThump(std::vector<float>& s, int sr, double start, float f0, float f1, double decay,
              float amp) {
  const size_t begin = static_cast<size_t>(start * sr);
  double phase = 0;
  for (size_t i = 0; begin + i < s.size(); ++i) {
    const double tt = static_cast<double>(i) / sr;
    const double env = std::exp(-tt / decay);
    if (env < 1e-3) break;
    const double f = f1 + (f0 - f1) * std::exp(-tt / 0.04);
    phase += kTau * f / sr;
    s[begin + i] += static_cast<float>(amp * env * std::sin(phase));
  }
}

void addNoiseHit(std::vector<float>& s, int sr, double start, double decay, float amp, float lowHz,
                 float highHz, uint32_t seed) {
  Noise nz(seed);
  OnePole lp(highHz, sr), hp(lowHz, sr);
  const size_t begin = static_cast<size_t>(start * sr);
  for (size_t i = 0; begin + i < s.size(); ++i) {
    const double env = std::exp(-static_cast<double>(i) / sr / decay);
    if (env < 1e-3) break;
    s[begin + i] += static_cast<float>(amp * env * hp.high(lp.low(nz.next())));
  }
}

// Band-limited noise of the given length plus a fade, ready for makeLoop.
std::vector<float> noiseBed(double seconds, double fade, int sr, float lowHz, float highHz,
                            uint32_t seed) {
  std::vector<float> s = silence(seconds + fade, sr);
  Noise nz(seed);
  OnePole lp(highHz, sr), lp2(highHz, sr), hp(lowHz, sr);
  // Run the filters in before keeping samples so the clip does not open with a swell.
  for (int i = 0; i < sr / 10; ++i) hp.high(lp2.low(lp.low(nz.next())));
  for (auto& v : s) v = hp.high(lp2.low(lp.low(nz.next())));
  return s;
}

// A band of noise that loops clean: `seconds` long once its `fade` tail is blended in.
std::vector<float> loopedNoise(double seconds, double fade, int sr, float lowHz, float highHz,
                               uint32_t seed) {
  std::vector<float> s = noiseBed(seconds, fade, sr, lowHz, highHz, seed);
  makeLoop(s, static_cast<size_t>(fade * sr));
  return s;
}
}  // namespace

void normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  if (m <= 0) return;
  const float k = peak / m;
  for (auto& v : s) v *= k;
}

void makeLoop(std::vector<float>& s, size_t fade) {
  if (fade == 0 || fade * 2 > s.size()) return;
  const size_t n = s.size() - fade;
  for (size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    s[i] = s[i] * w + s[n + i] * (1 - w);
  }
  s.resize(n);
}

}  // namespace synth

namespace {
using namespace synth;

// A diesel drone at 80 Hz: 2 s hold whole cycles of every partial and of the chug, so it loops
// clean.
std::vector<float> engineHum(int sr) {
  const double len = 2.0, fade = 0.1;
  std::vector<float> rumble = loopedNoise(len, fade, sr, 30, 300, 7);
  std::vector<float> s(rumble.size());
  const double f0 = 80;
  const float partials[] = {1.0f, 0.45f, 0.25f, 0.12f, 0.06f};
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    double v = 0;
    for (int k = 0; k < 5; ++k) v += partials[k] * std::sin(kTau * f0 * (k + 1) * t + k * 0.7);
    const double chug = 1.0 + 0.2 * std::sin(kTau * 8 * t);
    s[i] = static_cast<float>(v * chug + 0.25 * rumble[i]);
  }
  normalize(s, 0.8f);
  return s;
}

std::vector<float> brakeHiss(int sr) {
  const double len = 1.5, fade = 0.15;
  std::vector<float> s = noiseBed(len, fade, sr, 2500, 9000, 11);
  // A slow flutter of the shoes on the wheel, 9 whole cycles in the loop.
  for (size_t i = 0; i < s.size(); ++i) s[i] *= 0.8f + 0.2f * std::sin(kTau * 6.0 * i / sr);
  makeLoop(s, static_cast<size_t>(fade * sr));
  normalize(s, 0.6f);
  return s;
}

std::vector<float> airLoop(int sr) {
  const double len = 2.0, fade = 0.2;
  std::vector<float> s = loopedNoise(len, fade, sr, 500, 2500, 23);
  normalize(s, 0.5f);
  return s;
}

std::vector<float> airBurst(int sr) {
  std::vector<float> s = silence(0.8, sr);
  addNoiseHit(s, sr, 0.0, 0.15, 1.0f, 800, 6000, 31);
  // A short rise so the burst opens like a valve, not a click.
  const size_t rise = static_cast<size_t>(0.005 * sr);
  for (size_t i = 0; i < rise && i < s.size(); ++i) s[i] *= static_cast<float>(i) / rise;
  normalize(s, 0.8f);
  return s;
}

// Two reed tones a minor third apart, rich in harmonics like an air horn.
std::vector<float> horn(int sr) {
  const double len = 1.8;
  std::vector<float> s = silence(len, sr);
  for (float f : {311.13f, 369.99f}) {
    addTone(s, sr,
            {.length = len,
             .freq = f,
             .amp = 0.5f,
             .harmonics = 10,
             .brightness = 0.85f,
             .attack = 0.04,
             .release = 0.2});
  }
  normalize(s, 0.85f);
  return s;
}

std::vector<float> crash(int sr) {
  std::vector<float> s = silence(1.6, sr);
  addNoiseHit(s, sr, 0.0, 0.25, 0.9f, 60, 4000, 41);
  addNoiseHit(s, sr, 0.12, 0.2, 0.5f, 300, 6000, 43);
  addThump(s, sr, 0.0, 120, 45, 0.3, 1.0f);
  for (float f : {523.0f, 1187.0f, 1831.0f}) {
    addTone(s, sr, {.length = 1.6, .freq = f, .amp = 0.12f, .attack = 0.002, .decay = 0.45});
  }
  normalize(s, 0.9f);
  return s;
}

std::vector<float> click(int sr) {
  std::vector<float> s = silence(0.06, sr);
  addTone(s, sr,
          {.length = 0.06,
           .freq = 1800,
           .amp = 0.8f,
           .attack = 0.0005,
           .release = 0.01,
           .decay = 0.008});
  addNoiseHit(s, sr, 0.0, 0.003, 0.3f, 2000, 9000, 53);
  normalize(s, 0.7f);
  return s;
}

// A rising bell arpeggio, C major, the last note left to ring.
std::vector<float> jingle(int sr) {
  const double len = 1.8;
  std::vector<float> s = silence(len, sr);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    addTone(s, sr,
            {.start = 0.15 * i,
             .length = len - (0.15 * i),
             .freq = midiHz(notes[i]),
             .amp = 0.4f,
             .harmonics = 3,
             .brightness = 0.5f,
             .attack = 0.005,
             .release = 0.1,
             .decay = i == 3 ? 0.6 : 0.25});
  }
  normalize(s, 0.8f);
  return s;
}

std::vector<float> thunder(int sr) {
  const double len = 4.0;
  std::vector<float> s = noiseBed(len, 0, sr, 20, 180, 61);
  Noise swell(67);
  float slow = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    const double body = std::min(1.0, t / 0.3) * std::exp(-std::max(0.0, t - 0.6) / 1.1);
    // Rolling swells: very slow random gain.
    slow += (swell.next() - slow) * (3.0f / sr);
    s[i] *= static_cast<float>(body * (1.0 + 6.0 * slow));
  }
  addNoiseHit(s, sr, 0.0, 0.08, 0.15f, 400, 5000, 71);
  normalize(s, 0.9f);
  return s;
}

// Folds everything past `length` seconds back onto the start, so strikes near the end ring on
// into the next pass of a loop instead of being cut.
void wrapTail(std::vector<float>& s, double length, int sr) {
  const size_t n = static_cast<size_t>(length * sr);
  for (size_t i = n; i < s.size(); ++i) s[(i - n) % n] += s[i];
  s.resize(n);
}

// A level-crossing bell: a bright struck tone, two strikes a second; loopable.
std::vector<float> crossingBell(int sr) {
  const double len = 2.0;
  std::vector<float> s = silence(len + 1.0, sr);
  for (int k = 0; k < 4; ++k) {
    // Bell partials are not harmonic: that is what makes it read as metal, not a beep.
    for (auto [ratio, amp] : {std::pair{1.0f, 0.5f}, {2.76f, 0.25f}, {5.4f, 0.12f}})
      addTone(s, sr,
              {.start = 0.5 * k,
               .length = 1.0,
               .freq = 1150.0f * ratio,
               .amp = amp,
               .attack = 0.001,
               .release = 0.05,
               .decay = 0.14 / ratio});
  }
  wrapTail(s, len, sr);
  normalize(s, 0.8f);
  return s;
}

// Helicopter rotor: blade slaps at 18 a second over a low wash, and a faint turbine whine.
std::vector<float> rotor(int sr) {
  const double len = 2.0, fade = 0.1;
  std::vector<float> wash = loopedNoise(len, fade, sr, 40, 700, 89);
  std::vector<float> s(wash.size());
  const double slap = 18;  // whole cycles in 2 s
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    // A smooth bump per blade pass: no edge inside a cycle, none at the loop seam.
    const double phase = std::fmod(t * slap, 1.0) - 0.5;
    const double pulse = std::exp(-phase * phase / 0.012);
    s[i] = static_cast<float>(wash[i] * (0.25 + 1.6 * pulse) + 0.04 * std::sin(kTau * 1150 * t));
  }
  normalize(s, 0.8f);
  return s;
}

// A rival train passing: a deep diesel drone (lower than the player's) and the double clack of
// wheels over rail joints; loopable.
std::vector<float> rivalTrain(int sr) {
  const double len = 3.0, fade = 0.15;
  std::vector<float> rumble = loopedNoise(len, fade, sr, 30, 400, 97);
  std::vector<float> s(rumble.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    double v = 0;
    for (int k = 1; k <= 4; ++k) v += std::sin(kTau * 55.0 * k * t) / k;
    s[i] = static_cast<float>(0.5 * v + 0.45 * rumble[i]);
  }
  std::vector<float> clacks = silence(len + 0.5, sr);
  for (double at : {0.0, 0.18, 1.5, 1.68})
    addNoiseHit(clacks, sr, at, 0.03, 0.9f, 300, 3000, 101 + static_cast<uint32_t>(at * 100));
  wrapTail(clacks, len, sr);
  for (size_t i = 0; i < s.size() && i < clacks.size(); ++i) s[i] += clacks[i];
  normalize(s, 0.8f);
  return s;
}

// A small petrol engine idling and pulling away: buzzy firing pulses at 45 Hz; loopable.
std::vector<float> roadCarEngine(int sr) {
  const double len = 2.0, fade = 0.1;
  std::vector<float> hiss = loopedNoise(len, fade, sr, 200, 2500, 103);
  std::vector<float> s(hiss.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    const double phase = std::fmod(t * 45.0, 1.0) - 0.5;
    const double fire = std::exp(-phase * phase / 0.03);
    double v = 0;
    for (int k = 1; k <= 6; ++k) v += std::sin(kTau * 90.0 * k * t) / (k * k);
    s[i] = static_cast<float>(v * (0.4 + 0.6 * fire) + 0.15 * hiss[i]);
  }
  normalize(s, 0.75f);
  return s;
}

// A station announcement chime: three soft notes going down, then up.
std::vector<float> stationChime(int sr) {
  const double len = 2.6;
  std::vector<float> s = silence(len, sr);
  const int notes[] = {76, 72, 79};
  for (int i = 0; i < 3; ++i)
    addTone(s, sr,
            {.start = 0.45 * i,
             .length = len - 0.45 * i,
             .freq = midiHz(notes[i]),
             .amp = 0.45f,
             .harmonics = 2,
             .brightness = 0.3f,
             .attack = 0.01,
             .release = 0.2,
             .decay = 0.7});
  normalize(s, 0.7f);
  return s;
}

// Birdsong: short rising and falling whistles in two groups.
std::vector<float> birds(int sr) {
  const double len = 3.0;
  std::vector<float> s = silence(len, sr);
  Noise pick(107);
  for (int c = 0; c < 9; ++c) {
    const double start = (c < 5 ? 0.15 : 1.6) + 0.16 * (c % 5) + 0.03 * pick.next();
    const double dur = 0.09 + 0.03 * pick.next();
    const double f0 = 3200 + 600 * pick.next(), sweep = (c % 2 ? 1 : -1) * 900.0;
    double phase = 0;
    const size_t begin = static_cast<size_t>(start * sr);
    const size_t n = static_cast<size_t>(dur * sr);
    for (size_t i = 0; i < n && begin + i < s.size(); ++i) {
      const double u = static_cast<double>(i) / n;
      phase += kTau * (f0 + sweep * u + 250 * std::sin(kTau * 30 * u * dur)) / sr;
      s[begin + i] += static_cast<float>(0.5 * std::sin(kPi * u) * std::sin(phase));
    }
  }
  normalize(s, 0.6f);
  return s;
}

// One bar of a tune: the chord root (MIDI) and whether it is minor.
struct Chord {
  int root;
  bool minor;
};

// 120 bpm, four 2 s bars = 8 s; every note ends inside its bar, so the loop seam is clean.
std::vector<float> menuMusic(int sr) {
  const double beat = 0.5, bar = 2.0;
  std::vector<float> s = silence(4 * bar, sr);
  const Chord chords[] = {{60, false}, {57, true}, {53, false}, {55, false}};  // C Am F G
  const int melodyStep[] = {0, 2, 1, 2, 0, 2, 1, 3};  // chord tone per eighth
  for (int b = 0; b < 4; ++b) {
    const Chord c = chords[b];
    const int tones[] = {c.root, c.root + (c.minor ? 3 : 4), c.root + 7, c.root + 12};
    for (int k = 0; k < 3; ++k) {
      addTone(s, sr,
              {.start = b * bar,
               .length = bar - 0.02,
               .freq = midiHz(tones[k]),
               .amp = 0.12f,
               .harmonics = 3,
               .brightness = 0.4f,
               .attack = 0.15,
               .release = 0.4});
    }
    for (int q : {0, 2}) {
      addTone(s, sr,
              {.start = b * bar + q * beat,
               .length = beat * 2 - 0.05,
               .freq = midiHz(c.root - 24),
               .amp = 0.35f,
               .harmonics = 4,
               .brightness = 0.5f,
               .attack = 0.01,
               .decay = 0.5});
    }
    for (int e = 0; e < 8; ++e) {
      addTone(s, sr,
              {.start = b * bar + e * beat / 2,
               .length = beat / 2 - 0.01,
               .freq = midiHz(tones[melodyStep[(e + b) % 8]] + 12),
               .amp = 0.18f,
               .harmonics = 2,
               .brightness = 0.3f,
               .attack = 0.005,
               .decay = 0.12});
    }
  }
  normalize(s, 0.7f);
  return s;
}

// A driving minor groove for the levels: kick, off-beat hats, octave bass and an arpeggio.
std::vector<float> gameplayMusic(int sr) {
  const double beat = 0.5, bar = 2.0;
  std::vector<float> s = silence(4 * bar, sr);
  const Chord chords[] = {{57, true}, {53, false}, {60, false}, {55, false}};  // Am F C G
  for (int b = 0; b < 4; ++b) {
    const Chord c = chords[b];
    const int tones[] = {c.root, c.root + (c.minor ? 3 : 4), c.root + 7, c.root + 12};
    for (int q = 0; q < 4; ++q) {
      const double t0 = b * bar + q * beat;
      addThump(s, sr, t0, 140, 50, 0.09, 0.6f);
      addNoiseHit(s, sr, t0 + beat / 2, 0.025, 0.15f, 6000, 10000,
                  80u + static_cast<uint32_t>(b * 4 + q));
    }
    for (int e = 0; e < 8; ++e) {
      addTone(s, sr,
              {.start = b * bar + e * beat / 2,
               .length = beat / 2 - 0.02,
               .freq = midiHz(c.root - 24 + (e % 2 ? 12 : 0)),
               .amp = 0.3f,
               .harmonics = 5,
               .brightness = 0.6f,
               .attack = 0.005,
               .decay = 0.15});
    }
    for (int x = 0; x < 16; ++x) {
      addTone(s, sr,
              {.start = b * bar + x * beat / 4,
               .length = beat / 4 - 0.01,
               .freq = midiHz(tones[x % 4] + 12),
               .amp = 0.1f,
               .harmonics = 3,
               .brightness = 0.5f,
               .attack = 0.003,
               .decay = 0.06});
    }
  }
  normalize(s, 0.7f);
  return s;
}
// The cut scenes' theme: slow swelling chords under a rising horn line, 12 s, loopable.
std::vector<float> cutSceneMusic(int sr) {
  const double bar = 3.0;
  std::vector<float> s = silence(4 * bar, sr);
  const Chord chords[] = {{50, false}, {55, false}, {52, true}, {57, false}};  // D G Em A
  const int line[] = {62, 66, 69, 71, 67, 71, 74, 73};                         // two notes a bar
  for (int b = 0; b < 4; ++b) {
    const Chord c = chords[b];
    for (int k : {0, c.minor ? 3 : 4, 7, 12})
      addTone(s, sr,
              {.start = b * bar,
               .length = bar - 0.05,
               .freq = midiHz(c.root + k),
               .amp = 0.1f,
               .harmonics = 4,
               .brightness = 0.35f,
               .attack = 0.9,
               .release = 0.9});
    addTone(s, sr,
            {.start = b * bar,
             .length = bar - 0.05,
             .freq = midiHz(c.root - 12),
             .amp = 0.3f,
             .harmonics = 3,
             .brightness = 0.3f,
             .attack = 0.3,
             .release = 0.8});
    for (int n = 0; n < 2; ++n)
      addTone(s, sr,
              {.start = b * bar + n * bar / 2,
               .length = bar / 2 - 0.05,
               .freq = midiHz(line[b * 2 + n]),
               .amp = 0.2f,
               .harmonics = 5,
               .brightness = 0.45f,
               .attack = 0.12,
               .release = 0.3});
  }
  normalize(s, 0.7f);
  return s;
}

// Station music: five short loops in different keys and tempos.
std::vector<float> stationTune(int sampleRate, int variant) {
  static constexpr float kRoots[5] = {220.0f, 246.94f, 196.0f, 261.63f, 174.61f};
  static constexpr int kSteps[5][8] = {{0, 4, 7, 12, 7, 4, 9, 7},
                                       {0, 3, 7, 10, 12, 10, 7, 3},
                                       {0, 7, 4, 9, 7, 12, 4, 7},
                                       {0, 2, 4, 7, 9, 7, 4, 2},
                                       {0, 5, 9, 12, 9, 5, 7, 4}};
  const float beat = 0.30f + 0.04f * static_cast<float>(variant);
  const int beatSamples = static_cast<int>(beat * static_cast<float>(sampleRate));
  std::vector<float> out(static_cast<size_t>(beatSamples) * 16, 0.0f);
  constexpr float kTau = 6.2831853f;
  for (int b = 0; b < 16; ++b) {
    const float note =
        kRoots[variant] * std::pow(2.0f, static_cast<float>(kSteps[variant][b % 8]) / 12.0f);
    const float bass = kRoots[variant] * 0.5f * (b < 8 ? 1.0f : 1.3348f);  // root, then the fourth
    for (int i = 0; i < beatSamples; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
      const float env = std::exp(-4.0f * t / beat);
      const float lead = std::sin(kTau * note * t) + 0.3f * std::sin(kTau * 2 * note * t);
      const float pad = 0.5f * std::sin(kTau * bass * t);
      out[static_cast<size_t>(b * beatSamples + i)] = 0.22f * (env * lead + pad);
    }
  }
  return out;
}
}  // namespace

std::vector<SynthClip> gameClips() {
  std::vector<SynthClip> out = {
      {"engine_hum", false, engineHum},
      {"brake_hiss", false, brakeHiss},
      {"air_pressure_loop", false, airLoop},
      {"air_pressure_burst", false, airBurst},
      {"horn", false, horn},
      {"crash", false, crash},
      {"click", false, click},
      {"completion_jingle", false, jingle},
      {"thunder", false, thunder},
      {"crossing_bell", false, crossingBell},
      {"helicopter_rotor", false, rotor},
      {"rival_train", false, rivalTrain},
      {"road_car_engine", false, roadCarEngine},
      {"station_chime", false, stationChime},
      {"birds", false, birds},
      {"menu_music", true, menuMusic},
      {"gameplay_music", true, gameplayMusic},
      {"cutscene_music", true, cutSceneMusic},
  };
  for (int v = 0; v < 5; ++v)
    out.push_back({"station_music_" + std::to_string(v + 1), true,
                   [v](int rate) { return stationTune(rate, v); }});
  return out;
}

}  // namespace sw
