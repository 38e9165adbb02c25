// Level files: items placed by distance along a track, zone wiring, and errors that name the item.
#include "level/level_expander.h"

#include <gtest/gtest.h>

#include "../platform/engine/engine_test_util.h"
#include "app/register_all.h"
#include "driving/level_complete.h"
#include "driving/station_stop.h"
#include "driving/stations_check.h"
#include "driving/trigger_detector.h"
#include "level/autopilot.h"
#include "level/game_manger.h"
#include "platform/engine/content.h"
#include "platform/track/spline_path.h"
#include "platform/track/track_anchor.h"

namespace sw::test {
namespace {

// Loads a small scene whose last object is expanded from a level description, then checks the
// objects it yields or the errors it raises. The fixture's scene() supplies a controller and a
// straight track and appends the level under test as a third object. Tests for valid levels load
// it through the session's engine and look the results up by path. Tests for faulty ones catch
// SceneLoadError and compare its text, which has to lead to the faulty item.
class Expander : public ::testing::Test {
 protected:
  // Must stay declared before the session: members are initialised in declaration order, and the
  // session is built from this directory's path.
  TempDir dir;
  GameSession session{dir.path};
  // The track runs 200 units along +X, so a distance along it is also an x coordinate. The
  // controller's stationNO points at a Text on its own object, which gives the station counter a
  // label to write to.
  json scene(const json& level) {
    json s = json::parse(R"({"objects": [
      {"name": "GameManager", "components": [{"type": "Text"}, {"type": "GameManger", "stationNO": "/GameManager"}]},
      {"name": "Track", "components": [{"type": "SplinePath"}], "children": [
        {"name": "P0", "position": [0, 0, 0], "components": [{"type": "ControlPoint"}]},
        {"name": "P1", "position": [100, 0, 0], "components": [{"type": "ControlPoint"}]},
        {"name": "P2", "position": [200, 0, 0], "components": [{"type": "ControlPoint"}]}]}]})");
    // Lands at index 2 after the controller and the track, which is why the expected errors begin
    // with /objects/2.
    s["objects"].push_back({{"name", "Level"}, {"expand", {{"kind", "level"}, {"level", level}}}});
    return s;
  }
  // Returns an empty string when the level loads, so a search for the expected message fails and
  // the test reports the missing error.
  std::string loadError(const json& level) {
    try {
      session.engine->loadSceneJson(scene(level), "T", "test.json");
    } catch (const SceneLoadError& e) {
      return e.what();
    }
    return {};
  }
};

TEST_F(Expander, PlacesItemsAlongTheTrackAndWiresTheZones) {
  // One item for each kind of outcome: a station, a goal, a plain object with a sideways offset, a
  // warning and a checkpoint. The "at" values are distances along the track and need not be in
  // order.
  const json level = json::parse(R"({"track": "/Track", "route": ["/Track"], "items": [
    {"name": "Station1", "zone": "station", "station": 1, "at": 60},
    {"name": "Goal", "zone": "goal", "at": 150, "size": [8, 6, 20]},
    {"name": "Sign", "at": 30, "offset": [4, 0, 0], "shape": "signal"},
    {"name": "Warn", "zone": "warning", "at": 40},
    {"name": "Check", "zone": "checkpoint", "at": 20}]})");
  session.engine->loadSceneJson(scene(level), "T", "test.json");
  Engine& e = *session.engine;
  e.frame();
  SplinePath& path = *e.findObject("/Track")->get<SplinePath>();
  SceneObject& goal = *e.findObject("/Level/Goal");
  // Compares with the track's own position at 150, so the test holds for whatever point the path
  // computes there.
  EXPECT_NEAR(glm::distance(goal.position(), path.positionAt(150)), 0, 1e-3);
  EXPECT_TRUE(goal.get<LevelComplete>());
  // The sign stands 4 to the right of the rails: the track runs along +X here, so right is -Z.
  const Vec3 sign = e.findObject("/Level/Sign")->position();
  EXPECT_NEAR(sign.x, path.positionAt(30).x, 1e-3);
  EXPECT_NEAR(std::abs(sign.z - path.positionAt(30).z), 4, 1e-3);
  EXPECT_EQ(e.findObject("/Level/Warn")->tag, "warningBreak");
  // A station is a stay zone with a stop: its doors' opening is what counts it.
  SceneObject& station = *e.findObject("/Level/Station1");
  ASSERT_TRUE(station.get<TriggerDetector>());
  EXPECT_TRUE(station.get<TriggerDetector>()->is_Stay);
  EXPECT_FALSE(station.get<StationsCheck>());
  StationStop& stop = *station.get<StationStop>();
  EXPECT_EQ(stop.station, 1);
  ASSERT_EQ(stop.reached.calls.size(), 1u);
  // Fires the station's event by hand in place of an arriving train. The count of 1 shows that the
  // expander tied the event to the controller and passed the station's number.
  stop.reached.invoke();
  EXPECT_EQ(e.findObject("/GameManager")->get<GameManger>()->reached_Stations, 1);
  EXPECT_TRUE(e.findObject("/Level/Check/Zone"));  // the checkpoint hides its own holder only
  ASSERT_TRUE(e.findObject("/Level")->get<AutopilotRoute>());
  EXPECT_EQ(e.findObject("/Level")->get<AutopilotRoute>()->paths.size(), 1u);
}

// GameManger's per-level references come from the items: one named like a reference field fills
// it, "refs" fills others with the item or a part inside it.
TEST_F(Expander, ItemsFillTheLevelControllersReferences) {
  // "heli2" is filled because the item bears the field's name. The second item has a name that is
  // no field and uses "refs": "." gives the item itself and "./Look/Lamps" an object below it.
  const json level = json::parse(R"({"track": "/Track", "items": [
    {"name": "heli2", "at": 10},
    {"name": "Crossing", "at": 20, "children": [{"name": "Look", "children": [{"name": "Lamps"}]}],
     "refs": {"crossingSignal01": "./Look/Lamps", "heli3": "."}}]})");
  session.engine->loadSceneJson(scene(level), "T", "test.json");
  GameManger& gm = *session.engine->findObject("/GameManager")->get<GameManger>();
  EXPECT_EQ(gm.heli2.get(), session.engine->findObject("/Level/heli2"));
  EXPECT_EQ(gm.heli3.get(), session.engine->findObject("/Level/Crossing"));
  EXPECT_EQ(gm.crossingSignal01.get(), session.engine->findObject("/Level/Crossing/Look/Lamps"));

  // Three ways for a reference to go wrong: a value that is neither "." nor begins with "./", a
  // field the controller does not have, and a path that leads to nothing. The message must give
  // the place down to the key inside "refs", since an item can fill several fields.
  const std::pair<const char*, const char*> faults[] = {
      {R"({"track": "/Track", "items": [{"name": "A", "at": 3, "refs": {"heli2": "Look"}}]})",
       "test.json: /objects/2/expand/level/items/0/refs/heli2: expected \".\" (the item) or"},
      {R"({"track": "/Track", "items": [{"name": "A", "at": 3, "refs": {"hel2": "."}}]})",
       "test.json: /objects/2/expand/level/items/0/refs/hel2: GameManger has no field 'hel2'"},
      {R"({"track": "/Track", "items": [{"name": "A", "at": 3, "refs": {"heli2": "./Nope"}}]})",
       "test.json: /objects/2/expand/level/items/0/refs/heli2: no object at '/Level/A/Nope'"},
  };
  for (auto [text, want] : faults) {
    const std::string err = loadError(json::parse(text));
    EXPECT_NE(err.find(want), std::string::npos) << text << "\n" << err;
  }
}

TEST_F(Expander, ErrorsNameTheItemAndWhatIsWrong) {
  // Each row has a single fault, so the message found can only stem from that. The row without a
  // track shows that an item then needs a path of its own, and the last row that a level without
  // items is refused.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"track": "/Track", "items": [{"name": "A", "zone": "lava", "at": 5}]})",
       "unknown zone kind 'lava'"},
      {R"({"track": "/Track", "items": [{"name": "A", "zone": "goal"}]})",
       "/items/0: needs \"at\""},
      {R"({"track": "/Track", "items": [{"zone": "goal", "at": 3}]})", "needs a \"name\""},
      {R"({"track": "/Track", "items": [{"name": "S", "zone": "station", "at": 3}]})",
       "station zone needs"},
      {R"({"items": [{"name": "A", "at": 3}]})", "no \"path\""},
      {R"({"track": "/Nowhere", "items": [{"name": "A", "at": 3}]})", "/Nowhere"},
      {R"({"track": "/Track"})", "\"items\""},
  };
  for (auto [level, want] : cases) {
    const std::string err = loadError(json::parse(level));
    EXPECT_NE(err.find(want), std::string::npos) << level << "\n" << err;
    // The scene file must be named in every message as well, whatever the fault inside the level.
    EXPECT_NE(err.find("test.json"), std::string::npos) << err;
  }
}

TEST_F(Expander, ErrorsInALevelFileNameTheFileAndThePathInsideIt) {
  // Four faults in one file: the track, the path of B, a component of C and the zone of D. A has
  // no path of its own and relies on the missing track, yet that brings no error of its own; the
  // track is reported once.
  dir.write("content/levels/broken.json", R"({"track": "/Nowhere", "items": [
    {"name": "A", "at": 3},
    {"name": "B", "at": 5, "path": "/Track/Nope"},
    {"name": "C", "at": 1, "path": "/Track", "components": [{"type": "Text", "fontSize": "big"}]},
    {"name": "D", "at": 1, "path": "/Track", "zone": "lava"}]})");
  // The content directory is a global setting. It points at the temporary directory for this load
  // and is put back after the catch, so that later tests do not look for their files there.
  setContentDir(dir.path / "content");
  json s = scene(json::object());
  // Replaces the inline level with a file reference, so the error paths start at the root of that
  // file and the placing object is named only at the end.
  s["objects"].back()["expand"] = {{"kind", "level"}, {"file", "levels/broken.json"}};
  std::vector<std::string> errors;
  try {
    session.engine->loadSceneJson(s, "T", "test.json");
  } catch (const SceneLoadError& e) {
    // Takes the full list instead of the joined text, because one load must report all the faults
    // together and not stop at the first.
    errors = e.errors();
  }
  setContentDir({});
  const std::string file = (dir.path / "content/levels/broken.json").string() + ": ";
  const std::string placed = " (placed at test.json: /objects/2)";
  // The order is part of the check. Faults in an item's own contents come first, with the zone of
  // item 3 ahead of the component of item 2; the paths that lead to no object follow, the track
  // before item 1.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        file +
                            "/items/3/zone: unknown zone kind 'lava' (station, warning, stay, "
                            "hurdle, detector, fail, goal, checkpoint, event, trigger, sequence)" +
                            placed,
                        file + "/items/2/components/0/fontSize: expected a number" + placed,
                        file + "/track: no object at '/Nowhere'" + placed,
                        file + "/items/1/path: no object at '/Track/Nope'" + placed,
                    }));
}

TEST_F(Expander, MissingLevelFileIsALoadError) {
  json s = scene(json::object());
  s["objects"].back()["expand"] = {{"kind", "level"}, {"file", "levels/no_such_level.json"}};
  try {
    session.engine->loadSceneJson(s, "T", "test.json");
    // Without this a load that quietly skipped the missing file would pass, since the only other
    // check sits in the catch block.
    FAIL() << "loaded";
  } catch (const SceneLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("levels/no_such_level.json"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace sw::test
