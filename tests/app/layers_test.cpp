// The folders stand in layers: each folder includes only from the folders below it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "platform/engine/content.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Every folder of src/ (and of src/platform/) with the folders it may include, top to bottom. A
// folder missing here fails the test too, so a new one is given its place. The engine is the
// ground floor; the game folders stand on the platform and on core, the level controller on the
// track rules, the cameras, the sequences and the services; desktop and headless are front ends,
// which only the app picks.
const std::set<std::string> kPlatform = {"platform/engine",    "platform/track", "platform/physics",
                                         "platform/ui",        "platform/audio", "platform/store",
                                         "platform/render",    "platform/sdk",   "platform/device",
                                         "platform/automation"};

std::set<std::string> platformAnd(std::initializer_list<const char*> more) {
  std::set<std::string> s = kPlatform;
  s.insert(more.begin(), more.end());
  return s;
}

const std::map<std::string, std::set<std::string>>& allowed() {
  static const std::map<std::string, std::set<std::string>> rows = {
      {"app", platformAnd({"core", "level", "driving", "cameras", "scripting", "frontend",
                           "services", "platform/desktop", "platform/headless"})},
      {"frontend", platformAnd({"core", "services"})},
      {"level", platformAnd({"core", "driving", "cameras", "scripting", "services"})},
      {"driving", platformAnd({"core", "services"})},
      {"scripting", platformAnd({"core"})},
      {"cameras", platformAnd({"core"})},
      {"services", platformAnd({"core"})},
      {"core", kPlatform},
      {"platform/desktop", kPlatform},
      {"platform/headless", {"platform/engine", "platform/automation"}},
      {"platform/automation",
       {"platform/engine", "platform/track", "platform/physics", "platform/ui", "platform/audio",
        "platform/store", "platform/render", "platform/sdk", "platform/device"}},
      {"platform/sdk", {"platform/engine", "platform/device", "platform/ui"}},
      {"platform/render", {"platform/engine", "platform/track"}},
      {"platform/ui", {"platform/engine"}},
      {"platform/audio", {"platform/engine"}},
      {"platform/track", {"platform/engine", "platform/physics"}},
      {"platform/physics", {"platform/engine"}},
      {"platform/store", {"platform/engine"}},
      {"platform/device", {"platform/engine"}},
      {"platform/engine", {}},
  };
  return rows;
}

// "platform/ui/controls.h" is in folder "platform/ui", "core/tags.h" in "core".
std::string folderOf(const std::string& include) {
  const size_t first = include.find('/');
  if (include.rfind("platform/", 0) == 0) return include.substr(0, include.find('/', first + 1));
  return include.substr(0, first);
}

TEST(Layers, EveryFolderIncludesOnlyFromTheFoldersBelowIt) {
  const fs::path src = fs::path(STEELWAY_CONTENT_DIR).parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  std::vector<std::string> wrong, unplaced;
  for (const fs::path& top : {src, src / "platform"})
    for (const auto& entry : fs::directory_iterator(top)) {
      const std::string name = fs::relative(entry.path(), src).string();
      if (entry.is_directory() && name != "platform" && !allowed().count(name))
        unplaced.push_back(name);
    }
  static const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+/[a-z_./]+)")re");
  for (const auto& [folder, may] : allowed()) {
    ASSERT_TRUE(fs::is_directory(src / folder)) << folder << " has a row but no folder";
    for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string to = folderOf(m[1]);
        if (to != folder && !may.count(to))
          wrong.push_back(fs::relative(entry.path(), src).string() + ":" + std::to_string(n) +
                          ": " + line);
      }
    }
  }
  EXPECT_EQ(unplaced, std::vector<std::string>{}) << "folders without a row";
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

}  // namespace
}  // namespace sw
