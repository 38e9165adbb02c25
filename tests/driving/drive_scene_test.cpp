// A scripted drive through the driving test scene: branch right, brake, back over the junction.
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/engine/engine_test_util.h"
#include "app/register_all.h"
#include "driving/control_point_selector.h"
#include "driving/custom_train_controller.h"
#include "driving/follower.h"
#include "platform/automation/script.h"
#include "platform/engine/content.h"
#include "platform/track/track_train.h"

namespace sw {
namespace {

struct CarState {
  SplinePath* path;
  float body, front, back;
};

std::vector<CarState> carStates(const TrackTrain& rig) {
  std::vector<CarState> out;
  for (int i = 0; i < rig.carCount(); ++i)
    out.push_back({rig.follower(i, 0)->path.get(), rig.follower(i, 0)->distance,
                   rig.follower(i, 1)->distance, rig.follower(i, 2)->distance});
  return out;
}

// Every follower sits where its path says it is and each car stands over its body follower.
void expectOnRails(const TrackTrain& rig) {
  for (int i = 0; i < rig.carCount(); ++i) {
    for (int k = 0; k < 3; ++k) {
      PathFollower* f = rig.follower(i, k);
      ASSERT_TRUE(f->path) << "car " << i;
      const Vec3 want = f->path->positionAt(f->distance);
      EXPECT_LT(glm::length(f->object().position() - want), 1e-3f)
          << "car " << i << " follower " << k;
    }
    EXPECT_LT(glm::length(rig.Cars[i]->position() - rig.follower(i, 0)->worldPosition()), 1e-3f);
  }
}

TEST(DriveScene, RightAtTheJunctionThenBackOntoTheMainLine) {
  test::TempDir dir;
  GameSession session(dir.path);
  session.store->setFloat("TrainSpeed", 30);
  Follower::reverseLock = false;
  session.engine->loadSceneNow("Driving Test");
  session.engine->frame();
  TrackTrain& rig = *TrackTrain::instance;
  SplinePath* main = session.engine->findObject("/Track/Main")->get<SplinePath>();
  SplinePath* right = session.engine->findObject("/Track/Right1")->get<SplinePath>();
  ASSERT_EQ(rig.carCount(), 6);
  const auto before = carStates(rig);
  for (const auto& c : before) EXPECT_EQ(c.path, main);

  ScriptRunner runner(*session.engine);
  const auto script = std::filesystem::path(__FILE__).parent_path() / "drive_junction.script";
  std::string text;
  {
    std::ifstream in(script);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The test loads the scene itself to read the starting places, then plays the drive in two
  // halves so the branch can be checked while the train stands on it.
  const size_t start = text.find("# -- drive");
  const size_t cut = text.find("# -- back");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(cut, std::string::npos);
  auto fail = runner.runText(text.substr(start, cut - start), "drive_junction.script");
  ASSERT_FALSE(fail) << fail->line << ": " << fail->message;

  const auto onBranch = carStates(rig);
  for (size_t i = 0; i < onBranch.size(); ++i) {
    EXPECT_EQ(onBranch[i].path, right) << "car " << i;
    EXPECT_GT(onBranch[i].back, 0.0f) << "car " << i << " is clear of the junction";
  }
  expectOnRails(rig);

  fail = runner.runText(text.substr(cut), "drive_junction.script (reverse)");
  ASSERT_FALSE(fail) << fail->line << ": " << fail->message;
  const auto after = carStates(rig);
  const float shift = before[0].body - after[0].body;
  EXPECT_GT(shift, 0.0f) << "the train stopped behind where it started";
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].path, main) << "car " << i;
    // Same spacing as at setup, to within float rounding over the whole drive.
    EXPECT_NEAR(before[i].body - after[i].body, shift, 1e-3f) << "car " << i;
    EXPECT_NEAR(before[i].front - after[i].front, shift, 1e-3f) << "car " << i;
    EXPECT_NEAR(before[i].back - after[i].back, shift, 1e-3f) << "car " << i;
    EXPECT_EQ(rig.follower(static_cast<int>(i), 0)->routeDepth(), 0);
    EXPECT_EQ(rig.follower(static_cast<int>(i), 0)->direction, PathFollower::Forward);
  }
  expectOnRails(rig);
  EXPECT_LT(after[0].front, main->distanceOfControlPoint(4))
      << "the head is back behind the junction";
}

}  // namespace
}  // namespace sw
