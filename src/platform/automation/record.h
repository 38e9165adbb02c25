// Drive records: the facts a run starts from and every input it took, one line each (RECORDS.md).
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sw {

/// The record format this game writes and reads.
inline constexpr int kRecordFormat = 1;
/// The largest record the game writes or reads; a drive that would pass it is cut at the bound.
inline constexpr size_t kMaxRecordBytes = 1u << 20;
/// The first word of every record.
inline constexpr const char* kRecordMagic = "steelway-record";

/// What a run starts from: enough to set a fresh game up the same way.
struct RecordFacts {
  std::string version;  ///< the game's version ("0.1.0")
  std::string content;  ///< the content identity (contentIdentity())
  uint64_t seed = 0;    ///< the random numbers' seed ...
  uint64_t draws = 0;   ///< ... and how many numbers had been drawn from it
  std::string clock;    ///< local date and time, "YYYY-MM-DD HH:MM:SS"
  /// The game clock: time scale, scaled and real seconds and the part of a fixed step pending.
  double timeScale = 1, time = 0, realTime = 0, fixedAccumulator = 0;
  int memoryMB = 0;  ///< the device's memory as the services read it
  bool network = false;
  std::string scene;  ///< the scene the record starts in; empty: none loaded yet
  /// Objects kept across scene loads at the start (the services the first scene makes).
  std::vector<std::string> lasting;
  std::string level = "none";  ///< "classic N", "cargo N" or "none"
  int train = 0;               ///< the chosen train index
  struct Stored {
    std::string key;
    bool isFloat = false;
    int32_t i = 0;
    float f = 0;
  };
  std::vector<Stored> store;  ///< every stored value at the start
  /// Value statics of the component types ("Follower.reverseLock", JSON text).
  std::vector<std::pair<std::string, std::string>> statics;
};

/// One line after `begin`: an input (or a fact the drive passed) before game frame `frame`.
struct RecordEvent {
  uint64_t frame = 0;  ///< frames since the record began; applied before that frame runs
  std::string kind;    ///< down up click drag slider call field axis script note at station
  std::vector<std::string> words;
};

/// A record as read: facts, events, the results the drive had and how many frames it covers.
struct Record {
  RecordFacts facts;
  std::vector<RecordEvent> events;
  std::vector<std::pair<std::string, std::string>> results;  ///< `result` words as name=value
  uint64_t frames = 0;
  bool cut = false;  ///< the drive went on past the size bound; the record ends at the cut
  /// A recorded result by name, or empty.
  std::string result(const std::string& name) const;
};

/// A record refused before anything of it was played; what() says what differs or is wrong.
struct RecordRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Event kinds that are inputs a replay applies (the others are notes and traces).
bool isRecordedInput(const std::string& kind);

/// Builds a record's text line by line with its running checksum; finish() closes it.
class RecordWriter {
 public:
  /// Starts the text with the format line and the facts.
  explicit RecordWriter(const RecordFacts& facts, size_t maxBytes = kMaxRecordBytes);
  /// Adds an event; false (and nothing added) once the record would pass its bound, after which
  /// the record is cut: finish() marks it so and later events are dropped.
  bool event(uint64_t frame, const std::string& kind, const std::vector<std::string>& words);
  /// Adds the drive's results (written once, before the end line).
  void results(const std::vector<std::pair<std::string, std::string>>& named);
  /// Closes the record after `frames` frames; returns the whole text.
  const std::string& finish(uint64_t frames);
  const std::string& text() const { return text_; }
  bool cut() const { return cut_; }
  bool finished() const { return finished_; }
  /// The text added since the last call (a file writer appends it).
  std::string takeNew();
  /// Bytes added since the last takeNew().
  size_t pending() const { return text_.size() - flushed_; }
  /// Room kept for the results and the end line when an event is weighed against the bound.
  static constexpr size_t kTailRoom = 512;

 private:
  void line(const std::string& l);
  std::string text_;
  size_t flushed_ = 0;
  size_t maxBytes_;
  uint64_t sum_;
  uint64_t lastFrame_ = 0;
  bool cut_ = false;
  bool finished_ = false;
  bool hasResults_ = false;
};

/// Reads a record's text; throws RecordRefused naming the line and what is wrong with it for a
/// foreign, damaged, truncated or oversized record. `name` appears in messages.
Record parseRecord(const std::string& text, const std::string& name);
/// Reads a record file (refusing one larger than kMaxRecordBytes before reading it).
Record readRecordFile(const std::filesystem::path& file);
/// Throws RecordRefused when a sound record was made by another version or other content.
void checkRecordFits(const Record& r, const std::string& version, const std::string& content);

/// A word as a record line holds it: quoted (with \" and \\) when it has spaces or is empty.
std::string recordWord(const std::string& w);
/// A float written so it reads back to the same bits.
std::string recordFloat(float v);

}  // namespace sw
