// The clip library: the sound files under content/sounds by name, read as the game needs them,
// and how scene data names them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/reflection.h"

namespace sw {

/// One mono clip: a sound file (or, in tests, samples made in memory). Clips live for the whole
/// process. Nothing is decoded until a real sound output asks for the samples.
class AudioClip final : public Entity {
 public:
  std::string name;            ///< the library name scene data uses (the file's name)
  std::filesystem::path file;  ///< empty for a clip made in memory
  bool streamed = false;  ///< music: played from its file a block at a time, never decoded whole

  /// Samples per second, from the file's header.
  int sampleRate() const;
  /// Length in seconds at pitch 1, from the file's header and last page (nothing is decoded);
  /// 0, with one log line, for a file that is not a whole Ogg Vorbis stream.
  float length() const;
  /// Queues the decode on the clip jobs (see setClipJobRunner), so a later pcm() waits only for
  /// what is left. Calling it again does nothing.
  void decodeSoon() const;
  /// 16-bit mono samples. The first call decodes here, or waits for the queued decode; a file
  /// that cannot be decoded gives no samples and one log line.
  const std::vector<int16_t>& pcm() const;

  struct Decode;

 private:
  friend class ClipLibrary;
  std::shared_ptr<Decode> decode_;
  mutable bool queued_ = false;
  mutable bool infoRead_ = false;
  mutable int rate_ = 0;
  mutable int64_t frames_ = 0;
  mutable const std::vector<int16_t>* pcm_ = nullptr;
  void readInfo() const;
};

/// Where clip decodes run: a function that runs a job on any thread, now or later.
using ClipJobRunner = std::function<void(std::function<void()> job)>;
/// Replaces where decodes run and returns the runner before. The default is one low-priority
/// worker thread; a build with one thread installs a runner that runs each job where it is handed
/// in.
ClipJobRunner setClipJobRunner(ClipJobRunner runner);
/// How many clips have been decoded (or made) in this process so far (tests: a silent run
/// decodes none).
int clipDecodeCount();
/// How many of those decodes ran on the calling thread (tests: the frame's thread makes none).
int clipDecodeCountOnThisThread();

/// Scene data named this clip (a clip field, or a source's clip): a real output decodes every
/// such clip on the clip jobs as soon as the scene is read, so none is decoded on the frame's
/// thread at its first play, however soon after its object wakes that is.
void noteSceneClip(const AudioClip* clip);
/// Whoever decodes named clips ahead (the sound system with a real output): called now for every
/// clip named so far, and then for each newly named one; nullptr stops the calls.
void decodeSceneClipsWith(std::function<void(const AudioClip&)> prepare);

/// Every clip the game can play, by name: the Ogg Vorbis files of one folder and its subfolders
/// (a file's name without ".ogg" is the clip's name; those under music/ are streamed). The folder
/// is listed on first use, so replacing a file before the game starts replaces the sound.
class ClipLibrary {
 public:
  /// Makes a clip's samples (-1..1) at the given rate; tests' clips made in memory.
  using Generator = std::function<std::vector<float>(int sampleRate)>;

  explicit ClipLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}
  /// The clip with this name (nothing is read or decoded); nullptr for an unknown name.
  AudioClip* find(std::string_view name);
  /// True when a clip of this name exists.
  bool has(std::string_view name);
  /// Every clip name, files in name order, then clips added in memory.
  std::vector<std::string> names();
  /// Adds (or replaces, before first use) a clip made in memory; tests add their own tones.
  void add(const std::string& name, Generator generator, int sampleRate = kSampleRate);
  /// The folder the files are read from.
  const std::filesystem::path& folder() const { return folder_; }

  /// The rate tests' clips are made at, as the game's files are.
  static constexpr int kSampleRate = 22050;

 private:
  struct Entry {
    std::string name;
    std::filesystem::path file;
    bool streamed = false;
    Generator generate;
    int sampleRate = kSampleRate;
    std::unique_ptr<AudioClip> clip;
  };
  void scan();
  std::filesystem::path folder_;
  bool scanned_ = false;
  std::vector<Entry> entries_;
};

/// The process-wide library: the sounds folder of the content folder (as it is at first use).
ClipLibrary& clipLibrary();

/// The game's own clip names, as scene data spells them.
namespace clips {
inline constexpr const char* EngineHum = "engine_hum";       ///< loopable diesel drone
inline constexpr const char* BrakeHiss = "brake_hiss";       ///< loopable brake shoe hiss
inline constexpr const char* AirLoop = "air_pressure_loop";  ///< loopable compressed-air hiss
inline constexpr const char* AirBurst = "air_pressure_burst";
inline constexpr const char* Horn = "horn";  ///< two-tone chord
inline constexpr const char* Crash = "crash";
inline constexpr const char* Click = "click";
inline constexpr const char* Jingle = "completion_jingle";
inline constexpr const char* Thunder = "thunder";
inline constexpr const char* CrossingBell = "crossing_bell";     ///< loopable, two strikes a second
inline constexpr const char* Rotor = "helicopter_rotor";         ///< loopable
inline constexpr const char* RivalTrain = "rival_train";         ///< loopable
inline constexpr const char* RoadCarEngine = "road_car_engine";  ///< loopable
inline constexpr const char* StationChime = "station_chime";
inline constexpr const char* Birds = "birds";
inline constexpr const char* MenuMusic = "menu_music";          ///< loopable
inline constexpr const char* GameplayMusic = "gameplay_music";  ///< loopable
inline constexpr const char* CutSceneMusic = "cutscene_music";  ///< loopable
}  // namespace clips

/// Scene data names a clip by its library name; an unknown name is a load error.
template <>
struct Codec<Ref<AudioClip>> {
  static const char* name() { return "clip"; }
  static void load(Ref<AudioClip>& v, const json& j, LoadContext& c, const std::string& jp);
  static json save(const Ref<AudioClip>& v);
  static void nameRefs(Ref<AudioClip>& v, const char* n) { v.setName(n); }
};

}  // namespace sw
