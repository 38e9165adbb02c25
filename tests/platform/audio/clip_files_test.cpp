// The sound files: the tool still writes the checked-in bytes, each decoded file sounds like the
// synthesis it was made from, the silent output decodes nothing, and a replaced file is played.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../../scripting/listening_backend.h"
#include "platform/audio/audio.h"
#include "platform/audio/clip_file.h"
#include "platform/engine/content.h"
#include "platform/engine/portable.h"
#include "sound_synth.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

fs::path soundsDir() {
  return contentDir() / "sounds";
}

fs::path freshDir(const std::string& tag) {
  const fs::path d =
      fs::temp_directory_path() / ("steelway-sounds-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> filesUnder(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = bytesOf(e.path());
  return out;
}

TEST(SoundFilesTest, TheToolStillWritesTheCheckedInFiles) {
  const fs::path out = freshDir("tool");
  const std::string cmd = std::string(STEELWAY_SOUNDS_TOOL) + " " + out.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const auto made = filesUnder(out), shipped = filesUnder(soundsDir());
  std::vector<std::string> madeNames, shippedNames;
  for (const auto& [n, b] : made) madeNames.push_back(n);
  for (const auto& [n, b] : shipped) shippedNames.push_back(n);
  EXPECT_EQ(madeNames, shippedNames);
  for (const auto& [n, b] : made) {
    auto it = shipped.find(n);
    if (it != shipped.end()) {
      EXPECT_TRUE(it->second == b) << n << " differs from the tool's output: run steelway_sounds "
                                   << "content/sounds and commit the result";
    }
  }
  fs::remove_all(out);
}

// Power in half-octave bands from 44 Hz up, averaged over Hann-windowed 1024-sample frames.
std::vector<double> bandPower(const std::vector<float>& x, int rate) {
  constexpr size_t N = 1024;
  std::vector<double> power(N / 2, 0.0);
  std::vector<std::complex<double>> f(N);
  for (size_t at = 0; at + N <= std::max(x.size(), N); at += N / 2) {
    for (size_t i = 0; i < N; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / (N - 1));
      f[i] = at + i < x.size() ? w * x[at + i] : 0.0;
    }
    // In-place radix-2 transform.
    for (size_t i = 1, j = 0; i < N; ++i) {
      size_t bit = N >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(f[i], f[j]);
    }
    for (size_t len = 2; len <= N; len <<= 1) {
      const std::complex<double> wl = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
      for (size_t i = 0; i < N; i += len) {
        std::complex<double> w = 1;
        for (size_t k = 0; k < len / 2; ++k, w *= wl) {
          const auto a = f[i + k], b = f[i + k + len / 2] * w;
          f[i + k] = a + b;
          f[i + k + len / 2] = a - b;
        }
      }
    }
    for (size_t k = 0; k < N / 2; ++k) power[k] += std::norm(f[k]);
  }
  std::vector<double> bands;
  for (double lo = 44; lo < rate / 2.0; lo *= std::sqrt(2.0)) {
    double e = 0;
    for (size_t k = 1; k < N / 2; ++k) {
      const double hz = static_cast<double>(k) * rate / N;
      if (hz >= lo && hz < lo * std::sqrt(2.0)) e += power[k];
    }
    bands.push_back(e);
  }
  return bands;
}

double rms(const std::vector<float>& x) {
  double e = 0;
  for (float v : x) e += static_cast<double>(v) * v;
  return std::sqrt(e / static_cast<double>(std::max<size_t>(x.size(), 1)));
}

// Each file against the synthesis it was made from: the same length to the sample, the same
// loudness within a decibel (about the least step a listener hears), and within 3 dB in every
// half-octave band that carries a hundredth of the sound (the codec drops what lies under the
// louder parts, never a band).
TEST(SoundFilesTest, EachDecodedClipMatchesItsSynthesis) {
  const std::vector<SynthClip> all = gameClips();
  ASSERT_EQ(all.size(), filesUnder(soundsDir()).size()) << "a file without a synthesis or back";
  for (const SynthClip& s : all) {
    SCOPED_TRACE(s.name);
    const std::vector<float> made = s.generate(kSynthRate);
    AudioClip* c = clipLibrary().find(s.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->streamed, s.music);
    EXPECT_EQ(c->sampleRate(), kSynthRate);
    EXPECT_DOUBLE_EQ(c->length(),
                     static_cast<float>(static_cast<double>(made.size()) / kSynthRate));
    std::vector<float> heard;
    for (int16_t v : c->pcm()) heard.push_back(v / 32768.0f);
    ASSERT_EQ(heard.size(), made.size());
    const double loudness = 20 * std::log10(rms(heard) / rms(made));
    EXPECT_LT(std::abs(loudness), 1.0) << "loudness differs by " << loudness << " dB";
    const std::vector<double> a = bandPower(made, kSynthRate), b = bandPower(heard, kSynthRate);
    double total = 0;
    for (double e : a) total += e;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] < total / 100) continue;
      const double db = 10 * std::log10(b[i] / a[i]);
      EXPECT_LT(std::abs(db), 3.0)
          << "band from " << 44 * std::pow(std::sqrt(2.0), i) << " Hz differs by " << db << " dB";
    }
  }
}

// Headless runs and the tests play on the silent output: every clip starts and ends on time from
// its file's length, and not one is decoded.
TEST(SoundFilesTest, TheSilentOutputKeepsTimeFromTheFilesAndDecodesNothing) {
  const int before = clipDecodeCount();
  Engine engine;
  SceneObject& speaker = engine.createObject("Speaker");
  AudioBackend& silent = engine.service<AudioSystem>().backend();
  ASSERT_EQ(silent.name(), "silent");
  std::vector<std::pair<VoiceId, float>> voices;
  for (const std::string& name : clipLibrary().names()) {
    AudioSource* src = speaker.add<AudioSource>();
    src->clip = name;  // enabling a source with a clip prepares it on the output
    AudioClip* c = clipLibrary().find(name);
    silent.prepare(*c);
    voices.push_back({silent.start(*c, {}), c->length()});
    EXPECT_GT(c->length(), 0.05f) << name;
  }
  for (auto [voice, length] : voices) EXPECT_TRUE(silent.playing(voice));
  silent.advance(3.0);
  for (auto [voice, length] : voices) EXPECT_EQ(silent.playing(voice), length > 3.0f);
  EXPECT_EQ(clipDecodeCount(), before);
}

// A modder's sound: the horn's file replaced (here by the crash's) is what the horn plays.
TEST(SoundFilesTest, AReplacedFileIsTheSoundPlayed) {
  const fs::path dir = freshDir("mod");
  fs::copy(soundsDir(), dir, fs::copy_options::recursive);
  fs::copy_file(soundsDir() / "crash.ogg", dir / "horn.ogg", fs::copy_options::overwrite_existing);
  ClipLibrary mod(dir);
  AudioClip* horn = mod.find(clips::Horn);
  AudioClip* crash = clipLibrary().find(clips::Crash);
  ASSERT_NE(horn, nullptr);
  EXPECT_FLOAT_EQ(horn->length(), crash->length());
  EXPECT_EQ(horn->pcm(), crash->pcm());
  EXPECT_TRUE(mod.find(clips::GameplayMusic)->streamed);
  fs::remove_all(dir);
}

// A damaged file is named in the error and plays as nothing; it never stops the game.
TEST(SoundFilesTest, ADamagedFileIsNamedAndSilent) {
  const fs::path dir = freshDir("bad");
  const std::string good = bytesOf(soundsDir() / "horn.ogg");
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"cut", good.substr(0, good.size() / 2)},
      {"text", std::string(200, 'x')},
      {"header_only", good.substr(0, 58)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    std::ofstream(dir / (std::string(name) + ".ogg"), std::ios::binary) << bytes;
    ClipFileInfo info;
    std::string error;
    EXPECT_FALSE(readClipFileInfo(dir / (std::string(name) + ".ogg"), info, error));
    EXPECT_NE(error.find(std::string(name) + ".ogg"), std::string::npos) << error;
  }
  ClipLibrary lib(dir);
  for (const auto& [name, bytes] : cases) {
    AudioClip* c = lib.find(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->length(), 0.0f) << name;
    // A cut file decodes as far as it goes; the others give nothing.
    if (std::string(name) != "cut") {
      EXPECT_TRUE(c->pcm().empty()) << name;
    }
  }
  fs::remove_all(dir);
}

// Finding a clip (as a scene load does) waits for nothing, and a queued decode runs on the clip
// jobs: this generator cannot finish until the test lets it, so a find or a decodeSoon that made
// the samples on the spot would hang here. With one thread the jobs run inline.
TEST(SoundFilesTest, DecodesRunOnTheClipJobsAndFindingWaitsForNothing) {
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  clipLibrary().add("test_gated", [gate](int sr) {
    gate.wait();
    return std::vector<float>(static_cast<size_t>(sr / 10), 0.25f);
  });
  AudioClip* c = clipLibrary().find("test_gated");
  ASSERT_NE(c, nullptr);
  c->decodeSoon();
  release.set_value();
  EXPECT_EQ(c->pcm(), std::vector<int16_t>(ClipLibrary::kSampleRate / 10, 8192));
  EXPECT_FLOAT_EQ(c->length(), 0.1f);
  EXPECT_EQ(clipLibrary().find("test_gated"), c);

  std::vector<std::function<void()>> posted;
  ClipJobRunner worker =
      setClipJobRunner([&](std::function<void()> job) { posted.push_back(std::move(job)); });
  clipLibrary().add("test_posted", [](int sr) { return std::vector<float>(sr / 20, 0.5f); });
  AudioClip* p = clipLibrary().find("test_posted");
  const int before = clipDecodeCount();
  p->decodeSoon();
  p->decodeSoon();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(clipDecodeCount(), before);
  posted[0]();
  EXPECT_EQ(clipDecodeCount(), before + 1);
  EXPECT_EQ(p->pcm().size(), static_cast<size_t>(ClipLibrary::kSampleRate / 20));
  EXPECT_EQ(clipDecodeCount(), before + 1);
  setClipJobRunner(worker);

  // With one thread (the browser) the game's own runner decodes where it is asked, on the
  // asking thread, and nothing is left queued.
  setWorkerThreads(false);
  std::thread::id decodedOn;
  clipLibrary().add("test_inline", [&decodedOn](int sr) {
    decodedOn = std::this_thread::get_id();
    return std::vector<float>(sr / 20, 0.5f);
  });
  AudioClip* in = clipLibrary().find("test_inline");
  const int inlineBefore = clipDecodeCount();
  in->decodeSoon();
  setWorkerThreads(true);
  EXPECT_EQ(clipDecodeCount(), inlineBefore + 1);
  EXPECT_EQ(decodedOn, std::this_thread::get_id());
  EXPECT_EQ(in->pcm().size(), static_cast<size_t>(ClipLibrary::kSampleRate / 20));
}

// Music streams: played a block at a time (the real output's blocks) it gives exactly the whole
// decode's samples, looping goes back to the first, and played on and on it holds no more heap
// than in its first play-through, well under what one play-through decoded whole takes.
TEST(SoundFilesTest, MusicStreamsTheWholeDecodeABlockAtATimeInBoundedMemory) {
  constexpr int kBlock = 8192;
  AudioClip* music = clipLibrary().find(clips::CutSceneMusic);
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->streamed);
  std::vector<int16_t> whole;
  int rate = 0;
  std::string error;
  ASSERT_TRUE(decodeClipFile(music->file, whole, rate, error)) << error;
  ASSERT_GT(whole.size(), static_cast<size_t>(kBlock) * 4);
  const int decodes = clipDecodeCount();
  const size_t heapBefore = mallinfo2().uordblks;
  std::unique_ptr<ClipStream> stream = ClipStream::open(music->file, error);
  ASSERT_NE(stream, nullptr) << error;
  std::vector<int16_t> block(kBlock);
  size_t heldFirst = 0, heldMost = 0;  // the most held in the first play-through, and in any
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE("play-through " + std::to_string(pass + 1));
    // Compared block by block, so the test itself keeps nothing on the heap it measures.
    size_t at = 0, differ = 0;
    for (int n; (n = stream->read(block.data(), kBlock)) > 0; at += static_cast<size_t>(n)) {
      for (int i = 0; i < n; ++i)
        differ += at + i >= whole.size() || block[static_cast<size_t>(i)] != whole[at + i];
      heldMost = std::max(heldMost, mallinfo2().uordblks - heapBefore);
    }
    EXPECT_EQ(at, whole.size());
    EXPECT_EQ(differ, 0u) << "samples differ from the whole decode";
    if (pass == 0) heldFirst = heldMost;
    stream->rewind();
  }
  EXPECT_EQ(stream->sampleRate(), rate);
  EXPECT_EQ(clipDecodeCount(), decodes) << "the music's clip was decoded whole";
  EXPECT_FLOAT_EQ(music->length(), static_cast<float>(whole.size()) / rate);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's heap is not the one mallinfo2 counts
  EXPECT_EQ(heldMost, heldFirst) << "the stream's memory grew as it played on";
  EXPECT_LT(heldMost, whole.size() * sizeof(int16_t) / 2);
#endif
}

// A component that names a clip in a field, as the storm's thunder and a checkpoint's sound do.
class ClipField : public Behaviour {
 public:
  Ref<AudioClip> sound;
  void Sound() { object().get<AudioSource>()->playOneShot(sound.get()); }
  static void describe(TypeInfo<ClipField>& t) {
    t.field("sound", &ClipField::sound).op("Sound", &ClipField::Sound);
  }
};

// The clips a scene names are decoded on the clip jobs while it loads: played at once, or woken
// later on an object that starts asleep (a crossing's bell), none is decoded on the frame's
// thread, whether the scene came before the real output or after it.
TEST(SoundFilesTest, TheClipsAScenesNamesAreDecodedOnTheClipJobsBeforeTheyPlay) {
  registerAudioTypes(registry());
  if (!registry().find("ClipField")) registry().add<ClipField>("ClipField");
  // Each job on a thread of its own, done when handed in: the test need not race the worker.
  ClipJobRunner worker =
      setClipJobRunner([](std::function<void()> job) { std::thread(std::move(job)).join(); });
  auto tone = [](int sr) { return std::vector<float>(static_cast<size_t>(sr / 10), 0.25f); };
  const char* scene = R"({"objects": [
    {"name": "Storm", "components": [{"type": "AudioSource"},
                                     {"type": "ClipField", "sound": "test_named_%1"}]},
    {"name": "Crossing", "active": false, "components": [
        {"type": "AudioSource", "clip": "test_asleep_%1", "playOnAwake": true}]}]})";
  for (const std::string order : {"scene_first", "output_first"}) {
    SCOPED_TRACE(order);
    clipLibrary().add("test_named_" + order, tone);
    clipLibrary().add("test_asleep_" + order, tone);
    std::string text = scene;
    for (size_t at; (at = text.find("%1")) != std::string::npos;) text.replace(at, 2, order);
    const int before = clipDecodeCount(), here = clipDecodeCountOnThisThread();
    {
      Engine engine;
      std::vector<test::Heard> heard;
      auto output = [&] {
        engine.service<AudioSystem>().setBackend(
            std::make_unique<test::ListeningBackend>(engine, heard, true));
      };
      if (order == "output_first") output();
      engine.loadSceneJson(json::parse(text), order, order + ".json");
      if (order == "scene_first") output();
      EXPECT_EQ(clipDecodeCount(), before + 2) << "both clips decoded as the scene was read";
      SceneObject& storm = *engine.findObject("/Storm");
      callOp(*storm.get<ClipField>(), *findOp(*storm.get<ClipField>(), "Sound"), {});
      EXPECT_TRUE(storm.get<AudioSource>()->isPlaying());
      engine.findObject("/Crossing")->setActive(true);
      EXPECT_TRUE(engine.findObject("/Crossing")->get<AudioSource>()->isPlaying());
      EXPECT_EQ(heard.size(), 2u);
    }
    EXPECT_EQ(clipDecodeCountOnThisThread(), here) << "the frame's thread decoded a clip";
    EXPECT_EQ(clipDecodeCount(), before + 2);
  }
  setClipJobRunner(worker);
}

}  // namespace
}  // namespace sw
