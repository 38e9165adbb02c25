// The data folder's drive records: the best run of each level, the last few others, a bound.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/record.h"

namespace sw {

/// Keeps drive records in one folder: "best-<level>.rec" per level (the better run replaces it)
/// and "drive-<n>.rec" for the last kKeep drives, oldest first out; the folder never holds more
/// than its byte bound (the oldest drives go first, then nothing new is kept).
class RecordShelf {
 public:
  /// How many recent drives are kept besides the bests.
  static constexpr int kKeep = 5;
  /// The most the folder may hold.
  static constexpr size_t kMaxBytes = 24u << 20;
  /// True when run `a` beats run `b` (both as their records' results say).
  using Better = std::function<bool(const Record& a, const Record& b)>;

  RecordShelf(std::filesystem::path folder, Better better, size_t maxBytes = kMaxBytes);
  /// Keeps a finished record of a drive of `level`; returns where it went (empty when the
  /// bound left no room or the disk refused; the reason is logged).
  std::filesystem::path keep(const std::string& text, const std::string& level);
  /// The best run kept for a level, if any (a damaged file reads as none and is logged).
  std::optional<Record> best(const std::string& level) const;
  /// The file of a level's best run (it may not exist).
  std::filesystem::path bestFile(const std::string& level) const;
  /// The recent drives, oldest first.
  std::vector<std::filesystem::path> recent() const;
  /// Bytes held by the folder's records.
  size_t bytes() const;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  bool write(const std::filesystem::path& file, const std::string& text) const;
  void trim(size_t incoming) const;
  std::filesystem::path folder_;
  Better better_;
  size_t maxBytes_;
};

}  // namespace sw
