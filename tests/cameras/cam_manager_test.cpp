// Tests for CamManager: the view rules of the button, the tunnel zones and reset.
#include "cameras/cam_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/register_all.h"
#include "cameras/custom_cam_orbit.h"
#include "platform/engine/log.h"

namespace sw {
namespace {

// Four outside views and four tunnel views, each rig with its own anchor child.
class CamManagerTest : public ::testing::Test {
 protected:
  // The rig lists and anchor lists run in parallel: entry i of an anchor list is the "Anchor"
  // child of rig i. The main camera starts without a parent, so a test can tell whether a call
  // attached it.
  void SetUp() override {
    registerAllTypes();
    SceneObject& root = engine.createObject("Rig");
    manager = root.add<CamManager>();
    for (int i = 0; i < 4; ++i) {
      manager->allCameras.push_back(&rig(root, "View" + std::to_string(i)));
      manager->allActualCameras.push_back(manager->allCameras.back()->find("Anchor"));
      manager->tunnelCameras.push_back(&rig(root, "Tunnel" + std::to_string(i)));
      manager->tunnelActualCameras.push_back(manager->tunnelCameras.back()->find("Anchor"));
    }
    manager->driverCharacter = &engine.createObject("Driver");
    manager->mainCamera = &engine.createObject("Main");
  }

  // Builds a hidden rig under the root, with its anchor one unit up. The rig must be the anchor's
  // direct parent, because mainParent reads the rig's name from there.
  SceneObject& rig(SceneObject& root, const std::string& name) {
    SceneObject& r = engine.createObject(name, &root);
    engine.createObject("Anchor", &r).setLocalPosition(Vec3(0, 1, 0));
    r.setActive(false);
    return r;
  }

  // Shows one rig of a list as the scene would have left it.
  void showOnly(const std::vector<Ref<SceneObject>>& rigs, int index) {
    // Both lists are hidden first, so at most one rig shows in total. An index of -1 then leaves
    // them all hidden.
    for (auto& r : manager->allCameras) r->setActive(false);
    for (auto& r : manager->tunnelCameras) r->setActive(false);
    if (index >= 0) rigs[static_cast<size_t>(index)]->setActive(true);
  }

  // Names of every rig showing, outside and tunnel lists together.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    // Outside rigs come first, each list in index order; a rig left on by mistake in either list
    // makes the comparison fail.
    for (auto* list : {&manager->allCameras, &manager->tunnelCameras})
      for (auto& r : *list)
        if (r->activeSelf()) out.push_back(r->name);
    return out;
  }

  std::string mainParent() const {
    // The camera hangs on an anchor and the anchor on a rig, so the rig is two steps up. With
    // either step missing the answer is "(none)".
    SceneObject* p = manager->mainCamera->parent();
    return p && p->parent() ? p->parent()->name : "(none)";
  }

  Engine engine;
  CamManager* manager = nullptr;
};

// What a case expects of the driver figure; Untouched means it must end as it started.
enum class Driver { Hidden, Shown, Untouched };

// One row of the rule table: a starting view, the calls to make in order, and the state expected
// after the last one. The name also becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct ViewCase {
  const char* name;
  int shownRig;    // outside rig showing at the start, -1 for none
  int startIndex;  // currentCamIndex at the start
  std::vector<std::string> actions;
  int wantIndex;
  std::vector<std::string> wantShown;
  Driver wantDriver;
  std::string wantMainUnder;  // rig whose anchor holds the main camera
  // Lets GoogleTest print the case by name instead of dumping its bytes.
  friend void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the rig fixture with the table, so every row runs on newly built rigs.
class CamManagerViews : public CamManagerTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CamManagerViews, FollowsTheViewRules) {
  const ViewCase& c = GetParam();
  showOnly(manager->allCameras, c.shownRig);
  manager->currentCamIndex = c.startIndex;
  // Start the figure opposite to what the case wants; an untouched one opposite to what the
  // button's rule would give, so applying that rule by mistake shows.
  const bool buttonRule = c.wantIndex == 1 || c.wantIndex == 3;
  // For tunnel_entry_in_view2 the wanted index is 1, where the button would show the figure, so it
  // starts hidden and must stay hidden. For a Hidden case it starts shown, so the call has to
  // change it.
  const bool startDriver =
      c.wantDriver == Driver::Untouched ? !buttonRule : c.wantDriver == Driver::Hidden;
  manager->driverCharacter->setActive(startDriver);
  for (const std::string& a : c.actions) {
    // The table names the calls as text; a misspelt one fails the test at once instead of being
    // skipped.
    if (a == "switch")
      manager->switchCam();
    else if (a == "enter")
      manager->inToTheTunnel();
    else if (a == "exit")
      manager->outOfTheTunnel();
    else if (a == "reset")
      manager->reset();
    else
      FAIL() << "unknown action " << a;
  }
  EXPECT_EQ(manager->currentCamIndex, c.wantIndex);
  EXPECT_EQ(shown(), c.wantShown);
  // An untouched figure is compared with its own starting state, not with a fixed value.
  const bool wantShown =
      c.wantDriver == Driver::Untouched ? startDriver : c.wantDriver == Driver::Shown;
  EXPECT_EQ(manager->driverCharacter->activeSelf(), wantShown);
  EXPECT_EQ(mainParent(), c.wantMainUnder);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, CamManagerViews,
    ::testing::Values(
        ViewCase{"button_from_view3_wraps_to_0_and_hides_driver", 3, 3, {"switch"}, 0, {"View0"}, Driver::Hidden, "View0"},
        ViewCase{"button_onto_view1_shows_driver", 0, 0, {"switch"}, 1, {"View1"}, Driver::Shown, "View1"},
        ViewCase{"button_onto_view3_shows_driver", 2, 2, {"switch"}, 3, {"View3"}, Driver::Shown, "View3"},
        ViewCase{"tunnel_entry_in_view2_gives_view1", 2, 2, {"enter"}, 1, {"View1"}, Driver::Untouched, "View1"},
        ViewCase{"tunnel_exit_returns_to_view2", 2, 2, {"enter", "exit"}, 2, {"View2"}, Driver::Untouched, "View2"},
        ViewCase{"tunnel_entry_in_view3_keeps_it", 3, 3, {"enter"}, 3, {"View3"}, Driver::Untouched, "(none)"},
        ViewCase{"tunnel_exit_after_view3_shows_current", 3, 3, {"enter", "exit"}, 3, {"View3"}, Driver::Untouched, "View3"},
        ViewCase{"tunnel_entry_in_view0_keeps_it", 0, 0, {"enter"}, 0, {"View0"}, Driver::Untouched, "(none)"},
        // Inside a tunnel the button looks only at the tunnel rigs.
        ViewCase{"tunnel_button_ignores_outside_rigs", 0, 0, {"enter", "switch"}, 0, {"View0"}, Driver::Hidden, "(none)"},
        ViewCase{"no_active_rig_only_sets_driver", -1, 1, {"switch"}, 1, {}, Driver::Shown, "(none)"},
        ViewCase{"reset_shows_default", 2, 2, {"reset"}, 0, {"View0"}, Driver::Untouched, "View0"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(CamManagerTest, TunnelListIndexTwoIsRecordedAsThree) {
  // Set directly, without inToTheTunnel, so that only the button's handling of the tunnel list is
  // under test.
  manager->isTunnel = true;
  showOnly(manager->tunnelCameras, 1);
  manager->currentCamIndex = 1;
  // Tunnel1 is showing, so the press moves on to entry 2, but currentCamIndex becomes 3. The
  // camera and its anchor still come from entry 2.
  manager->switchCam();
  EXPECT_EQ(manager->currentCamIndex, 3);
  EXPECT_EQ(shown(), std::vector<std::string>{"Tunnel2"});
  EXPECT_EQ(manager->currentCamera.get(), manager->tunnelCameras[2].get());
  EXPECT_EQ(mainParent(), "Tunnel2");
  EXPECT_TRUE(manager->driverCharacter->activeSelf());

  // The next press goes on from tunnel view 2 (the rig showing), not from the recorded 3.
  manager->switchCam();
  // Tunnel entries 2 and 3 are both recorded as 3, so the index alone can't tell which one is
  // showing.
  EXPECT_EQ(manager->currentCamIndex, 3);
  EXPECT_EQ(shown(), std::vector<std::string>{"Tunnel3"});
  // From Tunnel3, the last entry, the press wraps to entry 0, where the driver is hidden.
  manager->switchCam();
  EXPECT_EQ(manager->currentCamIndex, 0);
  EXPECT_FALSE(manager->driverCharacter->activeSelf());
}

TEST_F(CamManagerTest, TunnelExitFromRecordedThreeShowsOutsideViewThree) {
  showOnly(manager->allCameras, 0);
  manager->currentCamIndex = 0;
  manager->inToTheTunnel();
  // Puts a tunnel rig on show by hand, since entering from view 0 leaves the outside rig showing.
  // currentCamIndex stays 0; the press goes by the rig that shows.
  showOnly(manager->tunnelCameras, 1);
  manager->switchCam();  // tunnel view 2, recorded as 3
  manager->outOfTheTunnel();
  EXPECT_FALSE(manager->isTunnel);
  // The exit uses the recorded 3, not the tunnel entry 2 that was on show, so outside view 3 comes
  // up.
  EXPECT_EQ(manager->currentCamIndex, 3);
  EXPECT_TRUE(manager->allCameras[3]->activeSelf());
  EXPECT_EQ(manager->currentCamera.get(), manager->allCameras[3].get());
}

TEST_F(CamManagerTest, AttachingKeepsTheMainCameraWorldPose) {
  showOnly(manager->allCameras, 0);
  manager->currentCamIndex = 0;
  manager->mainCamera->setPosition(Vec3(5, 6, 7));
  // Puts the next view's rig far from the main camera, so that snapping to the anchor on attaching
  // would be plain to see.
  manager->allCameras[1]->setPosition(Vec3(100, 0, 0));
  manager->switchCam();
  EXPECT_EQ(manager->mainCamera->parent(), manager->allActualCameras[1].get());
  const Vec3 p = manager->mainCamera->position();
  EXPECT_NEAR(glm::distance(p, Vec3(5, 6, 7)), 0, 1e-4);
  // From now on it moves with the anchor.
  manager->allCameras[1]->setPosition(Vec3(110, 0, 0));
  // The rig moved 10 along x and the camera kept its offset from the anchor: 5 + 10 = 15.
  EXPECT_NEAR(manager->mainCamera->position().x, 15, 1e-4);
}

TEST_F(CamManagerTest, StartPublishesAndTakesTheDefaultIndex) {
  // SetUp leaves the index alone, so 2 is the value a new manager holds before its first frame.
  EXPECT_EQ(manager->currentCamIndex, 2);
  // Must be set before the first frame, which copies it into currentCamIndex and publishes the
  // manager as _instance.
  manager->defaultCamIndex = 1;
  engine.frame();
  EXPECT_EQ(CamManager::_instance.get(), manager);
  EXPECT_EQ(manager->currentCamIndex, 1);
}

TEST_F(CamManagerTest, ViewChangesResetActiveOrbitCamerasOnly) {
  SceneObject& rest = engine.createObject("Rest");
  rest.setLocalRotation(eulerDegrees(Vec3(10, 20, 0)));
  // Adds an orbit camera under a rig, turned 70 degrees away from rest and with a matching stored
  // yaw, so a reset of either one shows.
  auto orbitOn = [&](SceneObject& parent) {
    SceneObject& o = engine.createObject("Orbit", &parent);
    auto* c = o.add<CustomCamOrbit>();
    c->defaultRotationReferance = &rest;
    o.setLocalRotation(eulerDegrees(Vec3(0, 70, 0)));
    c->x = 70;
    return c;
  };
  showOnly(manager->allCameras, 2);
  manager->currentCamIndex = 2;
  CustomCamOrbit* shownOrbit = orbitOn(*manager->allCameras[2]);
  CustomCamOrbit* hiddenOrbit = orbitOn(*manager->allCameras[0]);
  // Goes from view 2 to view 3. The orbit under view 2 was showing when the button was pressed;
  // the one under view 0 was hidden.
  manager->switchCam();
  EXPECT_NEAR(glm::dot(shownOrbit->object().localRotation(), rest.localRotation()), 1, 1e-5)
      << "the orbit view that was showing is back at rest";
  EXPECT_EQ(shownOrbit->x, 70) << "the stored yaw is kept";
  // The absolute value treats q and -q as one rotation, so staying below 0.999 means the hidden
  // camera really is still turned away.
  EXPECT_LT(std::abs(glm::dot(hiddenOrbit->object().localRotation(), rest.localRotation())), 0.999)
      << "a hidden orbit camera is left alone";
}

TEST_F(CamManagerTest, RotateItSetsTheSharedOrbitFlag) {
  manager->rotateIt(true);
  EXPECT_TRUE(CustomCamOrbit::RotateIt);
  // The flag is static and outlives this fixture, so the test ends with it false for whatever runs
  // next in the process.
  manager->rotateIt(false);
  EXPECT_FALSE(CustomCamOrbit::RotateIt);
}

TEST_F(CamManagerTest, ShortListsAreNamedInTheLog) {
  // Only the anchor of view 0 is left. Entering a tunnel from view 2 changes to view 1, whose
  // anchor is now missing.
  manager->allActualCameras.resize(1);
  showOnly(manager->allCameras, 2);
  manager->currentCamIndex = 2;
  log::Capture capture;
  // Looks the call up by name and runs it through callOp; the pointer is checked first because it
  // is dereferenced below.
  const OpInfo* op = findOp(*manager, "inToTheTunnel");
  ASSERT_NE(op, nullptr);
  // Run under guarded, the failure ends up as a log line that the capture can count, and the test
  // goes on.
  engine.guarded(*manager, "inToTheTunnel", [&] { callOp(*manager, *op, {}); });
  EXPECT_EQ(capture.count("allActualCameras has no entry 1"), 1);

  // Reset goes to view 0, whose anchor is still in the shortened list, so the missing main camera
  // is the error that gets reported.
  manager->mainCamera = nullptr;
  engine.guarded(*manager, "reset", [&] { manager->reset(); });
  EXPECT_EQ(capture.count("missing reference 'mainCamera'"), 1) << capture.lines().back();
}

}  // namespace
}  // namespace sw
