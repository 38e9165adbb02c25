// The game's saved settings: typed int32/float values cached in memory and kept in an SQLite file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

/// How this session's values reach the store file.
enum class StoreMode {
  Saving,    ///< values are read from the file and saved to it
  ReadOnly,  ///< the file or its folder cannot be written: saved values are read, none written
  Waiting,   ///< the file was locked at start: retried in the background, changes kept for then
  Memory,    ///< no file could be used at all: values last this session only
};

/// How a value this session changed meets a value another copy of the game (or the file, once a
/// lock went) saved meanwhile. Without another writer every rule simply stores the new value.
enum class StoreMerge {
  Latest,  ///< this session's value wins (choices, volumes)
  Add,     ///< the other value plus this session's change, kept within 0..int32 max (a balance)
  Max,     ///< the larger of the two (progress that only grows)
};

/// Typed key-value settings read from a memory cache and saved in one transaction per commit;
/// use from one thread. Survives a hostile disk: damaged or foreign files are moved aside, a
/// read-only file is read, a locked one retried, and a second copy of the game on the same file
/// merges with this one by the keys' merge rules instead of overwriting it.
class SettingsStore {
 public:
  /// Opens (or creates) the store file. A damaged, unreadable or foreign file is renamed aside to
  /// "<name>.damaged-YYYYMMDD-HHMMSS" (never overwritten or deleted) and a fresh store started;
  /// a read-only one is opened read-only; a locked one is waited for briefly, then retried in the
  /// background. openMessage() then holds one line for the player saying what happened.
  explicit SettingsStore(const std::filesystem::path& file);
  /// Commits dirty values (a last, longer wait for a lock that is still held), closes the file
  /// and clears current() if it points at this store.
  ~SettingsStore();
  /// Not copyable: one store owns the file's connection and its unsaved values.
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// The int stored under key; 0 when absent or stored as another type.
  int32_t getInt(std::string_view key) const;
  /// The float stored under key; 0.0f when absent or stored as another type.
  float getFloat(std::string_view key) const;
  /// Stores an int under key; marks it dirty only if the value or type changes.
  void setInt(std::string_view key, int32_t v);
  /// Stores a float under key; marks it dirty only if the value (bit for bit) or type changes.
  void setFloat(std::string_view key, float v);
  /// True when key holds a value of either type.
  bool has(std::string_view key) const;
  /// Picks up what another copy saved, then writes all dirty values in one transaction, merged
  /// with that copy's by the merge rule. In Waiting mode it retries the file now and then
  /// instead; in ReadOnly and Memory mode it keeps the values in memory. On failure it logs one
  /// line and keeps every value dirty for the next commit.
  void commit();
  /// The commit at the end of a frame: as commit(), except that with nothing to write it looks
  /// for another copy's writes only every few frames (each look locks the file, two system calls
  /// that would cost a headless frame a fifth of its time).
  void commitFrame();
  /// True while some value has changed since the last successful commit.
  bool dirty() const;
  /// How values reach the file this session (it moves from Waiting to Saving once a lock goes).
  StoreMode mode() const;
  /// True when another copy of the game had this store open when this one opened it.
  bool sharedWithAnotherCopy() const;
  /// Empty when the session saves normally; otherwise one line for the player on what happened
  /// at open (file moved aside, read-only, locked, shared with another copy, not saved).
  const std::string& openMessage() const;
  /// Empty while values reach the file; otherwise one line for the player on why they do not
  /// (the disk is full, it fails) while the store keeps them and keeps trying.
  const std::string& saveProblem() const;
  /// The store file given at construction.
  const std::filesystem::path& file() const;
  /// One value as values() lists it.
  struct Stored {
    std::string key;
    bool isFloat = false;
    int32_t i = 0;
    float f = 0;
  };
  /// Every value held now, in key order (a drive record starts from them).
  std::vector<Stored> values() const;

  /// The store the running game uses (nullptr if none).
  static SettingsStore* current();
  /// Makes store the one current() returns; nullptr clears it.
  static void setCurrent(SettingsStore* store);
  /// The merge rule of each key, set by the game; Latest for every key while unset.
  static std::function<StoreMerge(std::string_view key)> mergeRule;
  /// Called after every commit that wrote values to the file (the browser copies the file to
  /// its storage then); empty by default.
  static std::function<void()> afterCommit;

 private:
  struct Impl;
  std::filesystem::path file_;
  std::string openMessage_;
  std::unique_ptr<Impl> impl_;
};

/// The data folder: $XDG_DATA_HOME/steelway, else $HOME/.local/share/steelway (created if missing).
std::filesystem::path defaultDataDir();

}  // namespace sw
