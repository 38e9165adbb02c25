// Parsed content files kept across scene loads while the files on disk stay as they were.
#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace sw {

/// Every scene load reads the same prefab, level and track files again; each is parsed once and
/// handed out again while the file is unchanged, so an edited file is parsed afresh.
class ContentCache {
 public:
  struct Result {
    std::shared_ptr<const nlohmann::json> value;  ///< null when the file cannot be used
    bool opened = false;                          ///< false: missing or unreadable
    std::string parseError;  ///< why an opened file cannot be used (not JSON, too deep, a folder)
    std::string errorPath;   ///< the JSON path of that fault inside the file, when it has one
  };
  /// The file's JSON, parsed now or earlier.
  static Result read(const std::filesystem::path& file);
};

}  // namespace sw
