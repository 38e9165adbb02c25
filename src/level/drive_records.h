// Every drive of the player recorded into the data folder, and the hooks records need.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/automation/record_shelf.h"
#include "platform/automation/replay.h"

namespace sw {

/// Installs the game's answers to RecordHooks (level, train, results, route position).
void installRecordHooks();

/// The level a record names for the current selection: "classic N", "cargo N" or "none".
std::string selectedLevelName();

/// True when run `a` beats run `b`: a completed drive beats any other, then the shorter time,
/// then more coins.
bool betterRun(const Record& a, const Record& b);

/// Records each drive (from the gameplay scene's load to its outcome panel, or to leaving it)
/// and keeps it on the shelf in `<data>/replays`; loads the level's best run as the ghost. Off
/// while a replay plays.
class DriveRecords {
 public:
  DriveRecords(Engine& engine, const std::filesystem::path& dataDir);
  ~DriveRecords();
  DriveRecords(const DriveRecords&) = delete;
  DriveRecords& operator=(const DriveRecords&) = delete;

  /// The records of this session (nullptr before one was made).
  static DriveRecords* instance();
  RecordShelf& shelf() { return shelf_; }
  /// The record of the last drive that ended, as kept (empty before one ended).
  const std::filesystem::path& lastDrive() const { return last_; }
  /// True while a drive is being recorded.
  bool recording() const { return recorder_ != nullptr; }
  /// Frames between two trace samples (half a second).
  static constexpr int kTraceFrames = 30;

 private:
  void loading(const std::string& scene);
  void loaded(const std::string& scene);
  void eachFrame();
  void end(const char* why);
  Engine& engine_;
  RecordShelf shelf_;
  std::optional<RecordFacts> facts_;
  std::unique_ptr<InputRecorder> recorder_;
  std::string level_;
  std::filesystem::path last_;
  int stations_ = 0;
  size_t loadingHook_ = 0, loadedHook_ = 0, frameHook_ = 0;
};

}  // namespace sw
