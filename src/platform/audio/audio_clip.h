// The clip library: named mono PCM clips, synthesized on first use, and how scene data names them.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/reflection.h"

namespace sw {

/// One mono clip: samples in -1..1 at a fixed rate. Clips live for the whole process.
class AudioClip final : public Entity {
 public:
  std::string name;        ///< the library name scene data uses
  int sampleRate = 22050;  ///< samples per second

  /// Mono samples, -1..1. The first call waits for the clip's synthesis (or runs it here when
  /// the worker has not reached it yet); the result is the same whichever thread made it.
  const std::vector<float>& samples() const;
  /// Length in seconds at pitch 1.
  float length() const {
    return sampleRate > 0 ? static_cast<float>(samples().size()) / static_cast<float>(sampleRate)
                          : 0.0f;
  }

  struct Synthesis;

 private:
  friend class ClipLibrary;
  std::shared_ptr<Synthesis> synthesis_;
  mutable const std::vector<float>* samples_ = nullptr;
};

/// Every clip the game can play, by name. A clip is made the first time it is asked for: a
/// background worker synthesizes it, so scene loads and the first frame do not wait for sound
/// that plays later, and the first use of its samples waits only for what is left.
class ClipLibrary {
 public:
  /// Makes a clip's samples at the given rate (called on the worker thread: it must touch
  /// nothing but its own locals).
  using Generator = std::function<std::vector<float>(int sampleRate)>;

  /// The clip with this name, its synthesis queued on first use; nullptr for an unknown name.
  AudioClip* find(std::string_view name);
  /// True when a clip of this name exists (without synthesizing it).
  bool has(std::string_view name) const;
  /// Every clip name, in registration order.
  std::vector<std::string> names() const;
  /// Adds (or replaces, before first use) a clip made by a generator; tests add their own tones.
  void add(const std::string& name, Generator generator, int sampleRate = kSampleRate);

  /// The rate of the game's clips: enough for every sound it makes, half the memory of 44.1 kHz.
  static constexpr int kSampleRate = 22050;

 private:
  struct Entry {
    std::string name;
    Generator generate;
    int sampleRate = kSampleRate;
    std::unique_ptr<AudioClip> clip;
  };
  std::vector<Entry> entries_;
};

/// The process-wide library, filled with the game's synthesized clips.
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
