// The real game killed at random moments of play: every time, its store reopens whole, with no
// value lower than the game had reported and nothing moved aside. STEELWAY_KILL_RUNS sets how
// many kills (a few seconds' worth by default; the long runs set thousands) and
// STEELWAY_KILL_WITHIN_MS the latest moment of a kill after the start (900 by default).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <random>
#include <regex>
#include <string>

#include "../platform/engine/engine_test_util.h"
#include "core/settings_keys.h"
#include "platform/engine/log.h"
#include "platform/store/settings_store.h"
#include "run_steelway.h"

namespace sw {
namespace {
namespace fs = std::filesystem;

int fromEnv(const char* name, int otherwise) {
  const char* n = std::getenv(name);
  return n && *n ? std::max(1, std::atoi(n)) : otherwise;
}

// The last "TotalScore = N" the game printed (it prints only what it has already committed).
int lastReported(const std::string& out) {
  static const std::regex line("TotalScore = ([0-9]+)");
  int last = -1;
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
    last = std::stoi((*it)[1]);
  return last;
}

// Opened for writing, as the game's next start opens it: a file killed mid-write can hold a hot
// journal, which only a writer may roll back (a read-only check answers nothing then).
std::string integrity(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* s = nullptr;
  std::string out = "<no answer>";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  else
    out += std::string(" (") + sqlite3_errmsg(db) + ")";
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

TEST(KillTest, AGameKilledAtRandomMomentsOfPlayLosesNothing) {
  test::TempDir dir;
  const fs::path data = dir.path / "data", file = data / "settings.db";
  // Levels completed one after another: each pays, raises the progress, and is reported once
  // it is saved (the report comes frames after the credit, so after its commit).
  std::string play = "select classic 0\n";
  for (int i = 0; i < 40; ++i)
    play +=
        "load \"Train simulation\"\ncall GameManger.Complete\nwait 2.5\n"
        "print store TotalScore\n";
  const auto script = dir.write("play.script", play);
  std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> moment(20, fromEnv("STEELWAY_KILL_WITHIN_MS", 900));
  int coins = 0, level = 0, killed = 0;
  const int runs = fromEnv("STEELWAY_KILL_RUNS", 8);
  for (int run = 0; run < runs; ++run) {
    const int ms = moment(rng);
    SCOPED_TRACE("run " + std::to_string(run) + ", killed after " + std::to_string(ms) + " ms");
    test::Child game(STEELWAY_BINARY,
                     {"--headless", "--data-dir", data.string(), "--script", script.string()});
    usleep(static_cast<useconds_t>(ms) * 1000);
    killed += kill(game.pid(), SIGKILL) == 0;
    const test::RunResult r = game.finish();
    const int reported = lastReported(r.output);

    if (fs::exists(file)) {
      EXPECT_EQ(integrity(file), "ok");
    }
    log::Capture quiet;
    SettingsStore s(file);
    EXPECT_EQ(s.openMessage(), "");
    EXPECT_EQ(s.mode(), StoreMode::Saving);
    const int nowCoins = s.getInt(keys::TotalScore), nowLevel = s.getInt(keys::CurrentLevel);
    EXPECT_GE(nowCoins, coins) << "coins went backwards";
    EXPECT_GE(nowCoins, reported) << "a reported reward was lost";
    EXPECT_GE(nowLevel, level) << "progress went backwards";
    coins = nowCoins;
    level = nowLevel;
    for (const auto& e : fs::directory_iterator(data))
      EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("kill runs: %d of %d killed mid-play; %d coins and level %d kept\n", killed, runs,
              coins, level);
}

}  // namespace
}  // namespace sw
