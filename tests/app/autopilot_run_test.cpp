// The headless autopilot as `scripts/play` starts it without a display: its own throwaway data
// folder unless one is named, and a run that stops short of the road's end says why and fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../platform/engine/engine_test_util.h"
#include "run_steelway.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

bool emptyFolder(const fs::path& p) {
  return !fs::exists(p) || fs::is_empty(p);
}

TEST(AutopilotRun, KeepsOutOfThePlayersFolderAndFailsSayingWhereItStopped) {
  test::TempDir home;
  const fs::path xdg = home.path / "data";
  fs::create_directories(xdg);
  // The child reads the player's folder from the environment it inherits.
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  const auto r = test::runSteelway({"--headless", "--autopilot", "--seconds", "8"});
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit, 1) << r.output;
  EXPECT_NE(r.output.find("the autopilot stopped short: the road ended"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("(--seconds ran out)"), std::string::npos) << r.output;
  EXPECT_TRUE(emptyFolder(xdg)) << "the player's folder was written to";
  const std::string said = "throwaway data folder, ";
  const size_t at = r.output.find(said);
  ASSERT_NE(at, std::string::npos) << r.output;
  const fs::path scratch =
      r.output.substr(at + said.size(), r.output.find(' ', at + said.size()) - (at + said.size()));
  EXPECT_FALSE(fs::exists(scratch)) << scratch << " is left behind";

  // A named folder keeps the road's progress.
  const fs::path kept = home.path / "kept";
  const auto named = test::runSteelway(
      {"--headless", "--autopilot", "--seconds", "8", "--data-dir", kept.string()});
  EXPECT_EQ(named.exit, 1) << named.output;
  EXPECT_EQ(named.output.find(said), std::string::npos);
  EXPECT_TRUE(fs::exists(kept / "settings.db"));
}

}  // namespace
}  // namespace sw
