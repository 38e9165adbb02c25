// The whole road of a new player, played by the automation script from a fresh data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include "frontend_fixture.h"
#include "platform/automation/automation.h"
#include "platform/automation/script.h"

namespace sw {
namespace {

using RoadTest = testing::FrontendTest;

// "KEY = VALUE" lines of the script's print commands, in order, for one key.
std::vector<int> printed(const std::vector<std::string>& out, const std::string& key) {
  std::vector<int> v;
  for (const auto& line : out)
    if (line.rfind(key + " = ", 0) == 0) v.push_back(std::stoi(line.substr(key.size() + 3)));
  return v;
}

TEST_F(RoadTest, ANewPlayerPlaysClassicLevelOneAndBuysATrainWithTheReward) {
  ScriptRunner runner(engine());
  const auto script = std::filesystem::path(__FILE__).parent_path().parent_path() / "scripts" /
                      "road_new_player.txt";
  const auto failure = runner.runFile(script);
  Automation::autopilot = false;
  ASSERT_FALSE(failure) << "line " << failure->line << ": " << failure->message;

  const auto coins = printed(runner.output(), "TotalScore");
  ASSERT_EQ(coins.size(), 3u);
  const int reward = coins[0];
  EXPECT_GE(reward, 1000);
  EXPECT_LE(reward, 1200);
  // The menu and the station show the reward as the balance.
  EXPECT_EQ(printed(runner.output(), "/Canvas/Menu/Coins/Value"), std::vector<int>{reward});
  EXPECT_EQ(printed(runner.output(), "/Canvas/TopBar/Coins/Value"), std::vector<int>{reward});
  EXPECT_EQ(coins[1], reward - 1000);  // the bought train's price
  EXPECT_EQ(coins[2], reward - 1000);  // the refused purchase took nothing
}

}  // namespace
}  // namespace sw
