// The folders stand in layers: no folder includes a header from a folder above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/engine/content.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Each folder of src/ with the folders it must never include: the engine serves the game, core
// serves every game folder, and the level controller stands above the track rules.
const std::pair<const char*, std::vector<const char*>> kBelow[] = {
    {"platform",
     {"core", "level", "driving", "cameras", "scripting", "frontend", "services", "app"}},
    {"core", {"level", "driving", "cameras", "scripting", "frontend", "services", "app"}},
    {"driving", {"level", "frontend", "app"}},
    {"level", {"frontend", "app"}},
};

TEST(Layers, NoFolderIncludesAFolderAboveIt) {
  const fs::path src = fs::path(STEELWAY_CONTENT_DIR).parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  static const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
  std::vector<std::string> wrong;
  for (const auto& [folder, above] : kBelow)
    for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        for (const char* a : above)
          if (m[1] == a)
            wrong.push_back(fs::relative(entry.path(), src).string() + ":" + std::to_string(n) +
                            ": " + line);
      }
    }
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

}  // namespace
}  // namespace sw
