// The game's saved settings: typed int32/float values cached in memory and kept in an SQLite file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace sw {

/// Typed key-value settings read from a memory cache and saved in one transaction per commit;
/// use from one thread.
class SettingsStore {
 public:
  /// Opens (or creates) the store file; runs an integrity check; a damaged or unreadable file is
  /// renamed aside to "<name>.damaged-YYYYMMDD-HHMMSS" (never overwritten or deleted) and a fresh
  /// store is started; openMessage() then holds one clear line naming the moved file.
  explicit SettingsStore(const std::filesystem::path& file);
  /// Commits dirty values, closes the file and clears current() if it points at this store.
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
  /// Writes all dirty values in one transaction; no-op when clean; on failure logs one line to
  /// stderr and keeps every value dirty for the next commit.
  void commit();
  /// True while some value has changed since the last successful commit.
  bool dirty() const;
  /// Empty unless the file had to be moved aside at open; then one line naming the moved file.
  const std::string& openMessage() const;
  /// The store file given at construction.
  const std::filesystem::path& file() const;

  /// The store the running game uses (nullptr if none).
  static SettingsStore* current();
  /// Makes store the one current() returns; nullptr clears it.
  static void setCurrent(SettingsStore* store);

 private:
  struct Impl;
  std::filesystem::path file_;
  std::string openMessage_;
  std::unique_ptr<Impl> impl_;
};

/// The data folder: $XDG_DATA_HOME/steelway, else $HOME/.local/share/steelway (created if missing).
std::filesystem::path defaultDataDir();

}  // namespace sw
