// The one way the game reads JSON: files and text parsed with their nesting depth bounded.
#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sw {

using json = nlohmann::json;

/// Arrays and objects nested deeper than this are refused while parsing, before any recursive
/// code (copies, expansions, the scene builder) walks the document. The shipped content nests
/// 14 deep; a hundred levels more leaves room for any hand-made scene.
inline constexpr int kMaxJsonDepth = 128;

/// A JSON document that could not be read: one line naming the file, and the JSON path when the
/// fault has one.
class JsonReadError : public std::runtime_error {
 public:
  JsonReadError(std::string file, std::string jsonPath, const std::string& problem);
  const std::string& file() const { return file_; }
  /// The JSON path of the fault ("" for a file that cannot be opened or a syntax error).
  const std::string& jsonPath() const { return path_; }
  /// The problem without the file and path.
  const std::string& problem() const { return problem_; }

 private:
  std::string file_, path_, problem_;
};

/// Parses JSON text; `name` (a file name, "(script)") names it in errors. Throws JsonReadError
/// on a syntax error or on nesting deeper than kMaxJsonDepth.
json parseJson(std::string_view text, const std::string& name);

/// Reads and parses a file; `shownName` names it in errors (the file's path when empty).
/// Throws JsonReadError when it cannot be opened, is a folder, is not JSON or nests too deep.
json readJsonFile(const std::filesystem::path& file, const std::string& shownName = {});

}  // namespace sw
