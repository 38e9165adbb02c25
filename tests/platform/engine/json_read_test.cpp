// The bounded JSON reader: depth refused before anything recurses, with the file and the path.
#include "platform/engine/json_read.h"

#include <gtest/gtest.h>

#include "engine_test_util.h"

namespace sw {
namespace {

// Depth 3 gives "[[[]]]": the innermost array is empty, so the depth equals the number of opening
// brackets.
std::string nestedArrays(int depth) {
  return std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']');
}

// The error is a fragment to look for in the message, not the whole message, so long paths and
// parser details need not be spelled out.
struct DepthCase {
  const char* what;
  std::string text;
  const char* error;  // "" when the text reads
};

TEST(JsonReadTest, NestingPastTheLimitIsRefusedWithItsPath) {
  // One past the limit is 129 arrays, and the last sits 128 steps down: 6 shown, 116 counted and 6
  // shown. Keys are escaped as in a JSON pointer, "~" as "~0" and "/" as "~1". In the "k" case the
  // object, its array and 127 more also make 129.
  const DepthCase cases[] = {
      {"at the limit", nestedArrays(kMaxJsonDepth), ""},
      {"one past the limit", nestedArrays(kMaxJsonDepth + 1),
       "f.json: /0/0/0/0/0/0/...(116 more levels).../0/0/0/0/0/0: arrays and objects nest more "
       "than 128 deep here"},
      {"a million deep", nestedArrays(1'000'000), "f.json: /0/0/0/0/0/0/...("},
      {"inside objects and after siblings",
       R"({"objects": [1, {"a~b/c": )" + nestedArrays(200) + "}]}",
       "f.json: /objects/1/a~0b~1c/0/0/0/...("},
      {"a short path stays whole", R"({"k": [)" + nestedArrays(127) + "]}",
       "f.json: /k/0/0/0/0/0/"},
      {"broken text", R"({"a": [1, 2)", "f.json: [json.exception.parse_error.101]"},
      {"empty text", "", "f.json: [json.exception.parse_error.101]"},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      const json j = parseJson(c.text, "f.json");
      // Reached only when parsing succeeds, so a case that expects an error fails here.
      EXPECT_STREQ(c.error, "");
      EXPECT_TRUE(j.is_array() || j.is_object());
    } catch (const JsonReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      // An empty fragment is found in every message, so the search above cannot catch an
      // unexpected error in a case that should read.
      EXPECT_NE(std::string(c.error), "") << e.what();
      EXPECT_EQ(e.file(), "f.json");
    }
  }
}

TEST(JsonReadTest, FilesThatCannotBeReadNameThemselves) {
  test::TempDir dir;
  const auto good = dir.write("good.json", R"({"a": [1, {"b": null}]})");
  EXPECT_EQ(readJsonFile(good)["a"][1].contains("b"), true);
  const std::pair<std::filesystem::path, const char*> bad[] = {
      {dir.path, "is a folder, not a JSON file"},
      {dir.path / "none.json", "cannot open the file"},
  };
  for (const auto& [file, message] : bad) {
    try {
      // The second argument is the name the error shows in place of the real path.
      readJsonFile(file, "shown/name.json");
      ADD_FAILURE() << file;
    } catch (const JsonReadError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("shown/name.json: ") + message);
    }
  }
}

}  // namespace
}  // namespace sw
