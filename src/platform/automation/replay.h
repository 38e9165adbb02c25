// Recording a run's inputs as it plays, and playing a record back into a fresh game.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/record.h"
#include "platform/engine/engine.h"

namespace sw {

class ScriptRunner;

/// Named results of a drive ("outcome", "time", "coins", "stations", "grade", "position").
using RecordResults = std::vector<std::pair<std::string, std::string>>;

/// What only the game knows about a run; installed by the game, empty in engine tests.
struct RecordHooks {
  /// The chosen level as a record names it: "classic N", "cargo N" or "none".
  static std::function<std::string()> chosenLevel;
  /// Makes a record's level the chosen one (before its first scene loads).
  static std::function<void(const std::string& level)> chooseLevel;
  /// The chosen train index.
  static std::function<int()> chosenTrain;
  /// The level of the drive running now ("classic N", "cargo N"), empty outside a drive.
  static std::function<std::string()> runningLevel;
  /// The running drive's results so far.
  static std::function<RecordResults(Engine&)> results;
  /// Where the train stands along the route (metres), negative when there is no drive.
  static std::function<float(Engine&)> routePosition;
};

/// The game's version as records carry it (set by the application at start).
std::string& gameVersion();
/// The identity of the content folder: a digest of every file's path and bytes, made once.
const std::string& contentIdentity();
/// The same digest of any folder (tests change a copy of the content and compare).
std::string contentIdentityOf(const std::filesystem::path& dir);

/// The facts the engine stands on now: version, content, random state, clock, device, the
/// active scene, the chosen level and train, every stored value and the value statics.
RecordFacts currentFacts(Engine& engine);
/// Sets the engine up from a record's facts (store values, statics, random state, clock, device,
/// level choice). The caller loads the start scene afterwards.
void applyFacts(Engine& engine, const RecordFacts& facts);
/// Only the value statics of a record's facts (a watch puts the game's own back after).
void applyStatics(const RecordFacts& facts);

/// Records every live input of one engine (and the game's traces) while it exists.
class InputRecorder {
 public:
  /// Starts recording now with the given facts; `file` (if not empty) receives the text as it
  /// grows, so even a killed run leaves a record that says it was cut short.
  InputRecorder(Engine& engine, RecordFacts facts, std::filesystem::path file = {},
                size_t maxBytes = kMaxRecordBytes);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  /// Adds an event at the current frame (the game's traces: "at", "station", "note").
  void add(const std::string& kind, const std::vector<std::string>& words);
  /// Frames since recording began.
  uint64_t frame() const;
  /// Closes the record with the results and writes the rest of the file; returns the text.
  const std::string& finish(const RecordResults& results);
  bool finished() const { return writer_.finished(); }
  bool cut() const { return writer_.cut(); }
  const std::filesystem::path& file() const { return file_; }
  const RecordFacts& facts() const { return facts_; }

 private:
  void flush(bool all);
  Engine& engine_;
  RecordFacts facts_;
  RecordWriter writer_;
  std::filesystem::path file_;
  uint64_t base_;
  std::string level_;
  size_t hook_ = 0;
};

/// Plays a record back into an engine: before each frame, the inputs of that frame.
class Replayer {
 public:
  /// Takes the record; nothing happens until start().
  Replayer(Engine& engine, Record record);
  ~Replayer();
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  /// Sets the engine up from the facts and loads the start scene; frame 0 is the next frame.
  /// `bringUp` first loads the list's first scene for one frame when the record began with
  /// objects kept across scenes (a drive after the splash) and this engine has none, so the
  /// services that live across scenes exist as they did.
  void start(bool bringUp = true);
  /// In a running game: the record's facts are applied as its start scene is next loaded (the
  /// caller asks for the load), and frame 0 is the first frame of that scene.
  void startAtNextLoad();
  /// True once every frame of the record has run (or the replay was stopped by a mismatch).
  bool done() const;
  /// Frames played so far.
  uint64_t frame() const;
  const Record& record() const { return record_; }
  /// Empty while the replay follows the record; otherwise what went wrong (a missing control,
  /// a drive into another level, a train away from where the record had it).
  const std::string& problem() const { return problem_; }

  /// Watching: paused, or 1, 2 or 4 game frames per shown frame.
  bool paused = false;
  int speed = 1;

  /// The replay playing now, or nullptr.
  static Replayer* current();

 private:
  void beforeFrame();
  void apply(const RecordEvent& e);
  Engine& engine_;
  Record record_;
  std::unique_ptr<ScriptRunner> runner_;
  uint64_t base_ = 0;
  size_t next_ = 0;
  bool started_ = false;
  std::string problem_;
  size_t hook_ = 0;
  size_t loadingHook_ = 0, loadedHook_ = 0;
  bool armed_ = false;
};

/// Runs a record headless to its end; the results as the replay ends, and the problem if any.
struct ReplayOutcome {
  RecordResults results;
  std::string problem;
  uint64_t frames = 0;
};
ReplayOutcome replayHeadless(Engine& engine, const Record& record,
                             const std::function<void(uint64_t frame)>& eachFrame = {});

/// One line of results for a person: "time 84.5 s, coins 1100, stations 3/3, ...".
std::string resultsLine(const RecordResults& results);

}  // namespace sw
