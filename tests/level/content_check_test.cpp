// The content checker: the real content passes, and each kind of break in a copy of a real level is
// reported with its file and JSON path.
#include "level/content_check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../platform/engine/engine_test_util.h"
#include "app/command_line.h"
#include "app/register_all.h"
#include "core/level_selection.h"
#include "driving/speed_limits.h"
#include "driving/timer.h"
#include "level/game_manger.h"
#include "platform/engine/content.h"
#include "platform/render/light.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// A copy of the game's content that a case may break; only the gameplay scene is listed, so each
// case builds one scene.
class ContentCopy {
 public:
  // Copies the levels, tracks, prefabs and scenes into a temporary folder, so an edit never
  // reaches the real files. The scene list is written after the copy, which would otherwise bring
  // the real list back over it.
  ContentCopy() {
    fs::copy(contentDir(), root(), fs::copy_options::recursive);
    write("scenes/list.json",
          R"({"scenes": [{"name": "Train simulation", "file": "train_simulation.json"}]})");
  }
  fs::path root() const { return dir_.path / "content"; }
  // Parses the file afresh on each call, so it sees what an earlier edit wrote.
  json read(const std::string& rel) const { return json::parse(std::ifstream(root() / rel)); }
  // Replaces the file's whole text. The stream is a temporary that closes at the end of the
  // statement, so a following read finds the text on disk.
  void write(const std::string& rel, const std::string& text) const {
    std::ofstream(root() / rel) << text;
  }
  // The change works on the parsed file in memory and is written back afterwards. If it throws, as
  // item() does for an unknown name, the file keeps its old text.
  void edit(const std::string& rel, const std::function<void(json&)>& change) const {
    json j = read(rel);
    change(j);
    write(rel, j.dump(1));
  }

 private:
  TempDir dir_;
};

// Runs the checker on a content folder and gives back its problems.
ContentReport checkIn(const fs::path& content) {
  // The checker needs the component types and their operations registered to resolve the names
  // used in the content. Several tests do this in one process, so registration has to bear being
  // repeated.
  registerAllTypes();
  setContentDir(content);
  ContentReport r = checkContent();
  // The content folder is a process-wide setting. It is put back because the next ContentCopy
  // copies from contentDir() and would otherwise start from this broken copy.
  setContentDir({});
  return r;
}

// A game session on a content folder with a classic level chosen; puts the content folder, the
// choice and the render settings back when done.
class SessionOn {
 public:
  SessionOn(const fs::path& content, int classicIndex) {
    setContentDir(content);
    session_ = std::make_unique<GameSession>(data_.path);
    LevelSelection::selectClassic(classicIndex);
  }
  ~SessionOn() {
    session_.reset();
    LevelSelection::reset();
    RenderSettings::resetCurrent();
    setContentDir({});
  }
  Engine& engine() { return *session_->engine; }

 private:
  TempDir data_;
  std::unique_ptr<GameSession> session_;
};

TEST(ContentCheck, TheGamesOwnContentHasNoProblem) {
  registerAllTypes();
  const ContentReport r = checkContent();
  // Compared with an empty list rather than tested with empty(), so a failure prints the problem
  // lines themselves.
  EXPECT_EQ(r.problems, std::vector<std::string>{});
  // Scenes may be added freely, hence a lower bound; the levels are fixed at ten classic and ten
  // cargo.
  EXPECT_GE(r.scenes, 4);
  EXPECT_EQ(r.levels, 20);
}

struct BreakCase {
  const char* what;
  const char* file;  // the content file the case changes
  std::function<void(json&)> breakIt;
  const char* problem;         // the whole line, "@/" standing for the copied content folder
  bool refusedAtLoad = false;  // classic level 1 also refuses to load, with the same line
};

constexpr bool kRefused = true;

// Gives a reference into the level, so assigning through it edits the level itself; it must not be
// kept while items are added. An unknown name throws, so a renamed item stops the case instead of
// leaving the level unbroken.
json& item(json& level, const std::string& name) {
  for (auto& i : level["items"])
    if (i["name"] == name) return i;
  throw std::runtime_error("no item " + name);
}
// Rebuilds the array in its old order, so items after a removed one move down an index. A name
// that is not there is passed over silently.
void removeItems(json& level, const std::vector<std::string>& names) {
  json kept = json::array();
  for (auto& i : level["items"])
    if (std::find(names.begin(), names.end(), i["name"].get<std::string>()) == names.end())
      kept.push_back(i);
  level["items"] = kept;
}

// The ending of a problem found in classic level 0's own file: where the gameplay scene places
// that level. Rows that carry their own "(placed at" text do not get it.
const char* kPlaced = " (placed at @/scenes/train_simulation.json: /objects/8/children/0)";

// Classic level index 0: a straight main line with a junction at 400 m onto "Left", where the
// station and the goal are; the main line runs on to a hurdle, a failure zone and a buffer stop.
const BreakCase kBreaks[] = {
    {"a dangling reference", "levels/classic_0.json",
     [](json& l) { item(l, "TreesD")["path"] = "/Tracks/Track0/Lfet"; },
     "@/levels/classic_0.json: /items/10/path: no object at '/Tracks/Track0/Lfet'", kRefused},
    {"a missing station", "levels/classic_0.json", [](json& l) { removeItems(l, {"Station1"}); },
     "@/levels/classic_0.json: /items: classic level 1 (index 0) has no station zone 1 (its "
     "record counts 1 station)"},
    {"a station the record does not count", "levels/classic_0.json",
     [](json& l) {
       l["items"].push_back({{"name", "Station2"},
                             {"zone", "station"},
                             {"station", 2},
                             {"path", "/Tracks/Track0/Left"},
                             {"at", 470}});
     },
     "@/levels/classic_0.json: /items/<last>: station zone 2 of classic level 1 (index 0) is "
     "beyond "
     "the 1 station of its record"},
    {"a route that does not begin at the start", "levels/classic_0.json",
     [](json& l) {
       l["route"] = {"/Tracks/Track0/Left", "/Tracks/Track0/Path"};
     },
     "@/levels/classic_0.json: /route/0: the route begins at '/Tracks/Track0/Left', not on the "
     "track '/Tracks/Track0/Path' the train starts on",
     kRefused},
    // The record's own fields: each fault named by its key.
    {"a countdown given as text", "levels/classic_0.json", [](json& l) { l["countdown"] = "180"; },
     "@/levels/classic_0.json: /countdown: expected seconds (a number), found string", kRefused},
    {"a countdown of no time", "levels/classic_0.json", [](json& l) { l["countdown"] = 0; },
     "@/levels/classic_0.json: /countdown: expected seconds above 0 and at most 86400", kRefused},
    {"a countdown that is a word", "levels/classic_0.json", [](json& l) { l["countdown"] = "ten"; },
     "@/levels/classic_0.json: /countdown: expected seconds (a number), found string", kRefused},
    {"a countdown run out before the start", "levels/classic_0.json",
     [](json& l) { l["countdown"] = -5; },
     "@/levels/classic_0.json: /countdown: expected seconds above 0 and at most 86400", kRefused},
    {"a start that is a word", "levels/classic_0.json", [](json& l) { l["start"] = "first"; },
     "@/levels/classic_0.json: /start: expected a whole number, found string", kRefused},
    {"a version that is a word", "levels/classic_0.json", [](json& l) { l["version"] = "one"; },
     "@/levels/classic_0.json: /version: expected a whole number, found string", kRefused},
    {"a warning repeat that is a word", "levels/classic_0.json",
     [](json& l) {
       l["limits"] = {{"warnEvery", "two"}};
     },
     "@/levels/classic_0.json: /limits/warnEvery: expected a number, found string", kRefused},
    {"no stations", "levels/classic_0.json", [](json& l) { l["stations"] = 0; },
     "@/levels/classic_0.json: /stations: 0 is outside 1..99", kRefused},
    {"a fractional station count", "levels/classic_0.json", [](json& l) { l["stations"] = 1.5; },
     "@/levels/classic_0.json: /stations: expected a whole number, found number", kRefused},
    {"an unknown weather", "levels/classic_0.json", [](json& l) { l["weather"] = "fog"; },
     "@/levels/classic_0.json: /weather: expected none, snow, sand, rain_classic or rain_cargo, "
     "found 'fog'",
     kRefused},
    {"a record without a version", "levels/classic_0.json", [](json& l) { l.erase("version"); },
     "@/levels/classic_0.json: /: a level record needs \"version\"", kRefused},
    {"a record of a later version", "levels/classic_0.json", [](json& l) { l["version"] = 2; },
     "@/levels/classic_0.json: /version: this game reads level records of version 1, not 2",
     kRefused},
    {"a misspelt key", "levels/classic_0.json", [](json& l) { l["countdwon"] = l["countdown"]; },
     "@/levels/classic_0.json: /countdwon: unknown key 'countdwon' in a level record", kRefused},
    {"a prefix that is not text", "levels/classic_0.json", [](json& l) { l["prefix"] = 1; },
     "@/levels/classic_0.json: /prefix: expected the text before the station count, found number",
     kRefused},
    {"a track that is no path", "levels/classic_0.json",
     [](json& l) { l["track"] = "Tracks/Track0/Path"; },
     "@/levels/classic_0.json: /track: expected an object path (\"/Tracks/Track0/Path\"), found "
     "'Tracks/Track0/Path'",
     kRefused},
    {"a start past the scene's start positions", "levels/classic_0.json",
     [](json& l) { l["start"] = 40; },
     "@/levels/classic_0.json: /start: GameManger's posArray has no entry 40 (it has 9)", kRefused},
    {"a branch to nowhere", "levels/classic_0.json",
     [](json& l) {
       removeItems(l, {"Hurdle", "WrongWayEnd", "BufferStop"});
     },
     "@/tracks/track0.json: /expand/paths/0: branch '/Tracks/Track0/Path' of classic level 1 "
     "(index 0) ends in nothing: no hurdle, failure zone, buffer stop or goal stands on it "
     "(placed at @/scenes/train_simulation.json: /objects/7/children/0)"},
    {"a misspelt operation", "scenes/train_simulation/hud.json",
     [](json& hud) {
       for (auto& c : hud["children"])
         if (c["name"] == "LeftButton") c["components"][2]["onClick"][0]["op"] = "goLeftTreu";
     },
     "@/scenes/train_simulation/hud.json: /children/<LeftButton>/components/2/onClick/0/op: "
     "'/Train' "
     "has no "
     "component with an operation 'goLeftTreu' (placed at @/scenes/train_simulation.json: "
     "/objects/<Canvas>/children/0)"},
    {"a camera-shot zone off the route", "levels/classic_0.json",
     [](json& l) {
       l["items"].push_back(json::parse(R"({"name": "ShotZone", "path": "/Tracks/Track0/Path",
         "at": 560, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [8, 6, 10]},
         {"type": "StationsCheck", "attachedEvent": [{"target": "/CameraRig", "op": "CamManager.switchCam"}]}]})"));
     },
     "@/levels/classic_0.json: /items/<last>: zone 'ShotZone' of classic level 1 (index 0) is off "
     "its "
     "route: no train on /Tracks/Track0/Path, /Tracks/Track0/Left passes through it, placed on "
     "'/Tracks/Track0/Path'"},
    {"a tunnel on a bend", "levels/classic_0.json",
     [](json& l) {
       item(l, "Tunnel")["path"] = "/Tracks/Track0/Left";
       item(l, "Tunnel")["at"] = 20;
     },
     "@/prefabs/tunnel.json: /children/4: zone 'Exit' of classic level 1 (index 0) is off its "
     "route: no train on /Tracks/Track0/Path, /Tracks/Track0/Left passes through it, placed on "
     "'/Tracks/Track0/Left' (placed at @/levels/classic_0.json: /items/3/prefab, placed at "
     "@/scenes/train_simulation.json: /objects/8/children/0)"},
    // The level's own speed limits: known settings, numbers, in range.
    {"a misspelt limit", "levels/classic_0.json",
     [](json& l) {
       l["limits"] = {{"platfromLimit", 20}};
     },
     "@/levels/classic_0.json: /limits/platfromLimit: unknown key 'platfromLimit' in the limits "
     "(platformLimit, platformBefore, junctionLimit, junctionBefore, junctionAfter, tolerance, "
     "warnEvery)",
     kRefused},
    {"a limit of no speed", "levels/classic_0.json",
     [](json& l) {
       l["limits"] = {{"junctionLimit", 0}};
     },
     "@/levels/classic_0.json: /limits/junctionLimit: expected above 0 and at most 300", kRefused},
    {"a limit distance given as text", "levels/classic_0.json",
     [](json& l) {
       l["limits"] = {{"platformBefore", "150"}};
     },
     "@/levels/classic_0.json: /limits/platformBefore: expected a number, found string", kRefused},
    {"limits that are no settings", "levels/classic_0.json", [](json& l) { l["limits"] = 30; },
     "@/levels/classic_0.json: /limits: expected an object of limit settings, found number",
     kRefused},
    // Two items filling one field of the level controller: the one built last would win.
    {"two items filling one reference", "levels/classic_0.json",
     [](json& l) {
       item(l, "TreesA")["refs"] = {{"cutCam1Lvl1", "."}};
     },
     "@/levels/classic_0.json: /items/20/name: a second item of classic level 1 (index 0) fills "
     "GameManger.cutCam1Lvl1, which @/levels/classic_0.json: /items/0/refs/cutCam1Lvl1 fills "
     "already"},
    {"a record's item and an event's filling one reference", "levels/classic_0.json",
     [](json& l) {
       item(l, "TreesB")["refs"] = {{"car1", "."}};
     },
     "@/levels/events/classic_0.json: /items/2/refs/car1: a second item of classic level 1 (index "
     "0) fills GameManger.car1, which @/levels/classic_0.json: /items/1/refs/car1 fills already "
     "(placed at @/scenes/train_simulation.json: /objects/8/children/0/children/0)"},
    {"a junction to a path the track lacks", "tracks/track0.json",
     [](json& t) {
       t["expand"]["paths"][0]["points"][4]["components"][0]["leftControlPoint"] = "@Lfet:0";
     },
     "@/tracks/track0.json: /expand/paths/0/points/4/components/0/leftControlPoint: '@Lfet:0': "
     "the track has no path 'Lfet' (placed at @/scenes/train_simulation.json: "
     "/objects/7/children/0)"},
};

class ContentBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(ContentBreak, IsReportedWithItsFileAndPath) {
  ContentCopy copy;
  copy.edit(GetParam().file, GetParam().breakIt);
  std::string want = GetParam().problem;
  if (want.find("(placed at") == std::string::npos) want += kPlaced;
  for (size_t at; (at = want.find("@/")) != std::string::npos;)
    want.replace(at, 1, copy.root().string());
  // Indices move as the content grows, so the button, the canvas and an appended item are looked
  // up in the copy.
  const auto indexOf = [&](const std::string& marker, const json& list, const std::string& name) {
    if (size_t at = want.find(marker); at != std::string::npos)
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].value("name", "") == name) want.replace(at, marker.size(), std::to_string(i));
  };
  indexOf("<LeftButton>", copy.read("scenes/train_simulation/hud.json")["children"], "LeftButton");
  indexOf("<Canvas>", copy.read("scenes/train_simulation.json")["objects"], "Canvas");
  if (size_t at = want.find("<last>"); at != std::string::npos)
    want.replace(at, 6, std::to_string(copy.read(GetParam().file)["items"].size() - 1));
  const ContentReport r = checkIn(copy.root());
  EXPECT_EQ(r.problems, std::vector<std::string>{want}) << GetParam().what;
  if (!GetParam().refusedAtLoad) return;
  // The game refuses to play the level as it refuses its other faults, naming the same place,
  // rather than starting a level that cannot be played.
  SessionOn game(copy.root(), 0);
  std::vector<std::string> errors;
  try {
    game.engine().loadSceneNow("Train simulation");
  } catch (const SceneLoadError& e) {
    errors = e.errors();
  }
  EXPECT_NE(std::find(errors.begin(), errors.end(), want), errors.end())
      << GetParam().what << ": the load said\n"
      << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Table, ContentBreak, ::testing::ValuesIn(kBreaks),
                         [](const ::testing::TestParamInfo<BreakCase>& i) {
                           // GoogleTest takes no spaces or punctuation in these names, so "a
                           // missing station" becomes "a_missing_station". Two rows must not end
                           // up with the same name.
                           std::string n = i.param.what;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// A route is driven path after path and ends on the goal: a route that jumps or stops short is
// named at the entry where it goes wrong.
TEST(ContentCheck, ARouteThatJumpsOrEndsShortOfTheGoal) {
  ContentCopy copy;
  copy.edit("levels/classic_0.json", [](json& l) {
    l["route"] = {"/Tracks/Track0/Path", "/Tracks/Track0/Left", "/Tracks/Track1/Path"};
  });
  const std::string file = copy.root().string() + "/levels/classic_0.json";
  const std::vector<std::string> problems = checkIn(copy.root()).problems;
  auto has = [&](const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.rfind(text, 0) == 0; });
  };
  EXPECT_TRUE(has(file + ": /route/2: '/Tracks/Track1/Path' does not follow from "
                         "'/Tracks/Track0/Left' in classic level 1 (index 0)"))
      << ::testing::PrintToString(problems);
  EXPECT_TRUE(has(file + ": /route/2: the route of classic level 1 (index 0) ends on "
                         "'/Tracks/Track1/Path', where no goal zone stands"))
      << ::testing::PrintToString(problems);
}

// Changing a level's countdown, station count and weather is an edit of its file: the copy passes
// the checker and the level starts with the new values.
TEST(ContentCheck, ALevelChangedInItsFileAloneChecksAndPlaysWithTheNewValues) {
  ContentCopy copy;
  copy.edit("levels/classic_7.json", [](json& l) {
    l["countdown"] = 123;
    l["stations"] = 2;
    l["weather"] = "sand";
    l["limits"] = {{"junctionLimit", 25}, {"platformBefore", 120}};
    removeItems(l, {"Station3"});
  });
  EXPECT_EQ(checkIn(copy.root()).problems, std::vector<std::string>{});

  SessionOn game(copy.root(), 7);
  game.engine().loadSceneNow("Train simulation");
  game.engine().frame();
  EXPECT_EQ(Timer::levelTime, 123);
  ASSERT_TRUE(GameManger::gm);
  EXPECT_EQ(GameManger::gm->noOfStations, 2);
  EXPECT_EQ(GameManger::gm->totalStations->text, "/ 2");
  EXPECT_FLOAT_EQ(RenderSettings::current.fogDensity, 0.004f);
  EXPECT_TRUE(game.engine().findObject("/Weather/SandEffect")->activeSelf());
  EXPECT_FALSE(game.engine().findObject("/Weather/SnowFall")->activeSelf());
  ASSERT_TRUE(SpeedLimits::instance);
  EXPECT_EQ(SpeedLimits::instance->junctionLimit, 25);
  EXPECT_EQ(SpeedLimits::instance->platformBefore, 120);
  EXPECT_EQ(SpeedLimits::instance->platformLimit, 30) << "what the level leaves out is the game's";
}

// The command line's --check-content lists the problems and says so in its exit code.
TEST(ContentCheck, TheCommandExitsNonZeroOnlyWhenSomethingIsWrong) {
  ContentCopy copy;
  // Goes through the real parser and runs the action it chose, so the option's wiring is tested
  // along with the checker. Returns the exit code and the captured output.
  auto run = [&] {
    auto parsed = parseCommandLine({"--check-content", "--content", copy.root().string()});
    EXPECT_EQ(parsed.error, "");
    testing::internal::CaptureStdout();
    const int code = parsed.options.instead(parsed.options);
    const std::string out = testing::internal::GetCapturedStdout();
    // The next run names the folder again through --content, so nothing carries over from this
    // one.
    setContentDir({});
    return std::make_pair(code, out);
  };
  auto [fine, fineOut] = run();
  EXPECT_EQ(fine, 0) << fineOut;
  // One scene because the copy lists just the gameplay scene; its 20 levels are all checked,
  // though a load builds a single one.
  EXPECT_EQ(fineOut, "content check: 1 scene, 20 levels, 0 problems\n");
  // File names count from 0 and messages from 1, so cargo_4 is reported as cargo level 5.
  copy.edit("levels/cargo_4.json", [](json& l) { removeItems(l, {"Station2"}); });
  auto [broken, brokenOut] = run();
  EXPECT_EQ(broken, 1);
  EXPECT_NE(brokenOut.find("cargo_4.json: /items: cargo level 5 (index 4) has no station zone 2"),
            std::string::npos)
      << brokenOut;
  EXPECT_NE(brokenOut.find("content check: 1 scene, 20 levels, 1 problem\n"), std::string::npos)
      << brokenOut;
}

// Only the chosen level is built when the gameplay scene loads: a fault in another one still
// fails the check, and the load that chooses that level, with the same file and spot.
TEST(ContentCheck, AFaultInALevelNotChosenFailsTheCheckAndTheLoadThatChoosesIt) {
  ContentCopy copy;
  copy.edit("levels/classic_3.json",
            [](json& l) { l["items"][0]["path"] = "/Tracks/Track3/Lfet"; });
  const std::string root = copy.root().string();
  // Child 3 of the classic levels' node is the level with index 3.
  const std::string want = root + "/levels/classic_3.json: /items/0/path: no object at " +
                           "'/Tracks/Track3/Lfet' (placed at " + root +
                           "/scenes/train_simulation.json: /objects/8/children/3)";
  EXPECT_EQ(checkIn(copy.root()).problems, std::vector<std::string>{want});

  // checkIn has put the default folder back, so the copy is chosen again for the loads.
  setContentDir(copy.root());
  TempDir data;
  GameSession session(data.path);
  LevelSelection::selectClassic(0);
  // Level 3 stays unbuilt in this load, so its dangling path is not met.
  EXPECT_NO_THROW(session.engine->loadSceneNow("Train simulation"));
  LevelSelection::selectClassic(3);
  std::vector<std::string> errors;
  try {
    session.engine->loadSceneNow("Train simulation");
  } catch (const SceneLoadError& e) {
    errors = e.errors();
  }
  // The same text as the checker gave, so an author can look up either report in the same way.
  EXPECT_EQ(errors, std::vector<std::string>{want});
  // The chosen level and the content folder are static state and would carry over into later
  // tests.
  LevelSelection::reset();
  setContentDir({});
}

}  // namespace
}  // namespace sw::test

namespace sw {
namespace {

// A freight wagon standing by the line used to stand on the grass with no rails under it (cargo
// level 2): every standing wagon of every level has its stretch of siding.
TEST(LevelContent, EveryStandingWagonStandsOnRails) {
  for (const auto& entry : std::filesystem::directory_iterator(contentDir() / "levels")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const json level = json::parse(in);
    if (!level.contains("items")) continue;
    for (const json& it : level["items"]) {
      if (it.value("shape", "") != "wagon") continue;
      const bool onRails =
          std::any_of(level["items"].begin(), level["items"].end(), [&](const json& r) {
            return r.value("shape", "") == "rails" && r.value("path", "") == it.value("path", "") &&
                   r.value("at", -1.0) == it.value("at", -2.0) &&
                   r.value("offset", json()) == it.value("offset", json()) &&
                   r.value("yaw", 0.0) == it.value("yaw", 0.0);
          });
      EXPECT_TRUE(onRails) << entry.path().filename() << ": " << it.value("name", "?");
    }
  }
}

}  // namespace
}  // namespace sw
