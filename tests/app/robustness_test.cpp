// What a hostile or careless player's files, disk, second window and command line do to the real
// game: one case per way in, each ending in a clear message and, where a save is involved, with
// nothing lost.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../platform/engine/engine_test_util.h"
#include "../platform/store/lock_holder.h"
#include "../platform/store/tiny_disk.h"
#include "core/settings_keys.h"
#include "platform/engine/content.h"
#include "platform/engine/json_read.h"
#include "platform/engine/log.h"
#include "platform/store/settings_store.h"
#include "run_steelway.h"

namespace sw {
namespace {
namespace fs = std::filesystem;

// The folders and files one case plays with, and the ways to run the game on them.
class Hostile {
 public:
  // Members are built in declaration order and both paths below start from dir.path, so this has
  // to stay first.
  test::TempDir dir;
  fs::path data = dir.path / "data";
  // The constructor does not create this folder. args() passes --content only once it exists, so a
  // case that never calls mirrorContent runs on the game's default content.
  fs::path content = dir.path / "content";

  Hostile() {
    fs::create_directories(data);
    // Children that give up root must reach the folder.
    fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  }

  /// A content folder that is the shipped one except for the files given (path under content/
  /// to text; an empty text makes a folder of that name instead).
  void mirrorContent(const std::map<std::string, std::string>& changed) {
    // Call this once per Hostile: create_symlink throws when the link is already there, which is
    // why the cases that try several faulty contents make a new Hostile for each.
    const fs::path shipped = contentDir();
    // A std::function rather than a plain auto lambda, because it calls itself for subfolders. rel
    // is the same relative path in the shipped tree and in the copy.
    std::function<void(const fs::path&)> mirror = [&](const fs::path& rel) {
      fs::create_directories(content / rel);
      for (const auto& e : fs::directory_iterator(shipped / rel)) {
        const fs::path r = rel / e.path().filename();
        // An entry counts as touched when its relative path begins the name of a changed file. For
        // "prefabs/trees.json" the folder "prefabs" is touched and walked into, then
        // "prefabs/trees.json" itself is touched and left out for the loop at the end to write,
        // while an unrelated folder such as "scenes" becomes a single link.
        bool touched = false;
        for (const auto& [name, _] : changed)
          touched = touched || fs::path(name).string().rfind(r.string(), 0) == 0;
        // Links keep the copy cheap, but a write through one would land in the shipped content.
        // Folders on the way to a changed file are therefore made as real folders and never
        // linked.
        if (!touched)
          fs::create_symlink(e.path(), content / r);
        else if (e.is_directory())
          mirror(r);
      }
    };
    mirror("");
    // Runs after the walk because the output stream does not create parent folders; the walk has
    // made those that the shipped tree has.
    for (const auto& [name, text] : changed) {
      fs::remove(content / name);
      if (text.empty())
        fs::create_directories(content / name);
      else
        std::ofstream(content / name) << text;
    }
  }

  /// Runs the headless game on the data folder (and the mirrored content, if any) with a script.
  test::RunResult play(const std::string& script, test::RunOptions o = {}) {
    return test::runSteelway(args(script), o);
  }
  std::vector<std::string> args(const std::string& script) {
    // The order matters: the data folder sits at index 2, and DataFolderOnAFullDisk replaces it by
    // that index.
    std::vector<std::string> a = {"--headless", "--data-dir", data.string()};
    if (fs::exists(content)) a.insert(a.end(), {"--content", content.string()});
    // The counter is shared by every Hostile in the process, so each call writes a new script
    // file. Two games started from one Hostile, as in TwoCopiesOnOneDataFolder, never have their
    // scripts overwritten by each other.
    static int n = 0;
    a.insert(a.end(),
             {"--script", dir.write("play" + std::to_string(++n) + ".script", script).string()});
    return a;
  }

  void seedStore(const std::map<std::string, int>& ints) {
    // The store lives only for this call, so the test holds no open store of its own when the game
    // is started next.
    SettingsStore s(data / "settings.db");
    for (const auto& [k, v] : ints) s.setInt(k, v);
  }
  // Opens the store anew on each call, so the result is what is in the file at that moment rather
  // than a value the test kept from seeding.
  int stored(const std::string& key) {
    log::Capture quiet;
    return SettingsStore(data / "settings.db").getInt(key);
  }
  // Recognises a set-aside save by ".damaged-" in its file name. The order of the result is
  // whatever the directory gives, so check that the size is one before using the first entry.
  std::vector<fs::path> movedAside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(data))
      if (e.path().filename().string().find(".damaged-") != std::string::npos)
        out.push_back(e.path());
    return out;
  }
};

// The search resumes one character after the last hit, so overlapping matches count as well: "aa"
// is found twice in "aaa".
int count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// nested(2) gives "[[]]". The brackets always balance, so the text is well-formed JSON and its
// depth is the only thing wrong with it.
std::string nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']');
}

// A level completed by the script: the reward is printed as "GameManger.levelScore = N".
const char* kCompleteClassic0 = R"(select classic 0
load "Train simulation"
call GameManger.Complete
wait 2.5
print field GameManger.levelScore
)";

// Returns the number from the given zero-based match of "name = N": occurrence 1 of TotalScore is
// the second one printed. It returns -1 when there are not that many matches, which callers use to
// end a loop, so it suits only values that are not negative. The name goes into the pattern
// unescaped, so a dot in it matches any character.
int printedInt(const std::string& out, const std::string& name, int occurrence = 0) {
  const std::regex line(name + " = (-?[0-9]+)");
  int i = 0;
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it, ++i)
    if (i == occurrence) return std::stoi((*it)[1]);
  return -1;
}

// One case of the suite. The name becomes the end of the test's name, so it must be unique and use
// only letters, digits and underscores, as GoogleTest requires of parameter names.
struct Row {
  const char* name;
  // Must return void, because the ASSERT macros and GTEST_SKIP leave the function with a bare
  // return. They end only this function, so the test body should have nothing after the call that
  // depends on it.
  std::function<void(Hostile&)> check;
};
// GoogleTest finds this overload by the argument's type and prints the case name; without it a
// failure would show the raw bytes of the Row.
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.name;
}

const Row kRows[] = {
    {"PrefabIncludingItselfTwice",
     [](Hostile& h) {
       // With two includes of itself the tree doubles at each level, so twenty levels would
       // already hold over a million nodes. A game that missed the loop would run on or exhaust
       // memory instead of failing quickly, hence the time limit and the timedOut check.
       h.mirrorContent(
           {{"prefabs/trees.json",
             R"({"name":"Trees","children":[{"name":"a","include":"prefabs/trees.json"},)"
             R"({"name":"b","include":"prefabs/trees.json"}]})"}});
       const auto r = h.play(kCompleteClassic0, {.timeoutSeconds = 60});
       EXPECT_FALSE(r.timedOut);
       EXPECT_EQ(r.exit, 1) << r.output;
       EXPECT_NE(r.output.find("prefabs/trees.json includes itself"), std::string::npos)
           << r.output;
     }},
    {"DeepNestingInAMenuPrefab",
     [](Hostile& h) {
       h.mirrorContent(
           {{"prefabs/menu_button.json", R"({"name": "B", "deep": )" + nested(5000) + "}"}});
       const auto r = h.play("load \"MainMenu\"\n");
       // A signal of 0 means that the process ended by itself. Recursion without a limit over 5000
       // levels could instead overflow the stack and be killed, which would also leave no message.
       EXPECT_EQ(r.signal, 0);
       EXPECT_EQ(r.exit, 1) << r.output;
       EXPECT_NE(r.output.find("prefabs/menu_button.json: /deep/0/0/0/0/0/...("), std::string::npos)
           << r.output;
       EXPECT_NE(r.output.find("nest more than 128 deep"), std::string::npos) << r.output;
     }},
    {"DeepNestingInASceneFile",
     [](Hostile& h) {
       // A million levels, far beyond the 5000 of the prefab case, in a scene the game reads
       // without any script asking for it. That is why the game is run directly here instead of
       // through play().
       h.mirrorContent({{"scenes/splash.json", R"({"objects": )" + nested(1'000'000) + "}"}});
       const auto r = test::runSteelway({"--headless", "--seconds", "1", "--data-dir",
                                         h.data.string(), "--content", h.content.string()});
       EXPECT_EQ(r.signal, 0);
       EXPECT_EQ(r.exit, 1) << r.output;
       EXPECT_NE(r.output.find("splash.json: /objects/0/0/0/0/0/...("), std::string::npos)
           << r.output;
     }},
    {"MalformedNumbersOnTheCommandLine",
     [](Hostile&) {
       // Keep the bad value last and its option just before it: the loop takes the option as the
       // second argument from the end, which gives "--frames" for the line that begins with
       // --screenshot.
       const std::vector<std::vector<std::string>> lines = {
           {"--headless", "--frames", "abc"},  {"--screenshot", "x.png", "--frames", "99999999999"},
           {"--headless", "--seconds", "abc"}, {"--seed", "abc"},
           {"--bench-frames", "abc"},
       };
       for (const auto& args : lines) {
         const auto r = test::runSteelway(args);
         const std::string& option = args[args.size() - 2];
         EXPECT_EQ(r.signal, 0) << option;
         // Bad command lines end with exit code 2, while content and script errors in the other
         // cases end with 1.
         EXPECT_EQ(r.exit, 2) << option;
         EXPECT_NE(r.output.find("steelway: " + option + " expects"), std::string::npos)
             << r.output;
       }
     }},
    {"ScriptThatIsAFolderOrNothing",
     [](Hostile& h) {
       auto r = test::runSteelway({"--headless", "--script", h.dir.path.string()});
       EXPECT_EQ(r.exit, 2);
       EXPECT_NE(r.output.find("--script: '" + h.dir.path.string() + "' is a folder"),
                 std::string::npos)
           << r.output;
       // A folder can be opened as a stream that yields no text, which looks just like an empty
       // script, so the run must not report that a script passed.
       EXPECT_EQ(r.output.find("script passed"), std::string::npos);
       r = test::runSteelway({"--headless", "--script", ""});
       EXPECT_EQ(r.exit, 2);
       EXPECT_NE(r.output.find("--script needs a non-empty FILE"), std::string::npos) << r.output;
     }},
    {"ReadOnlyDataFolderOrFile",
     [](Hostile& h) {
       // Both rounds use the same data folder. The second round can seed the save again only
       // because the first one puts the modes back at its end.
       for (const bool folder : {true, false}) {
         SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
         h.seedStore({{keys::TotalScore, 5000}, {keys::CurrentLevel, 3}});
         const fs::path file = h.data / "settings.db";
         // Owned by the player who runs the game, so only the modes stop it writing.
         test::giveToNobody(h.data);
         test::giveToNobody(file);
         // A read-only folder stops writes even though the file's own mode is unchanged, because
         // SQLite has to create its journal beside the database. The second round blocks the file
         // itself and leaves the folder writable.
         fs::permissions(folder ? h.data : file, folder ? fs::perms(0555) : fs::perms(0444));
         // The script has to see the seeded values and also accept the new total of 6000 without
         // failing. The check after the run then shows that the file still holds 5000.
         const auto r = h.play(R"(expect store TotalScore 5000
expect store CurrentLevel 3
store TotalScore 6000
)",
                               {.unprivileged = true});
         EXPECT_EQ(r.exit, 0) << r.output;
         EXPECT_NE(r.output.find("can be read but not written"), std::string::npos) << r.output;
         fs::permissions(h.data, fs::perms(0755));
         fs::permissions(file, fs::perms(0644));
         EXPECT_EQ(h.stored(keys::TotalScore), 5000);
         EXPECT_TRUE(h.movedAside().empty());
       }
     }},
    {"LockHeldWhenTheGameStarts",
     [](Hostile& h) {
       // Today's reward already taken on day 3, quiet volumes: a session that could not read the
       // file used to show level 1 and no coins, pay today's reward again and, once the lock
       // went, write its defaults over all of it.
       h.seedStore({{keys::TotalScore, 2100},
                    {keys::CurrentLevel, 2},
                    {keys::Day, 3},
                    {keys::LastLogIn, 5},
                    {keys::LastLogInDate, 20270305}});
       {
         // The inner block closes this store before the lock holder opens the same file, so the
         // only lock the game meets is the one the test means to hold.
         SettingsStore s(h.data / "settings.db");
         s.setFloat(keys::Music, 0.3f);
         s.setFloat(keys::Sound, 0.2f);
       }
       test::LockHolder lock(h.data / "settings.db");
       ASSERT_TRUE(lock.locked());
       // The clock is set to the date stored in LastLogInDate, 20270305, so a session that really
       // read the file must find the daily reward inactive.
       test::Child game(STEELWAY_BINARY, h.args(R"(clock 2027-03-05 10:00:00
print store TotalScore
expect store CurrentLevel 2
load "MainMenu"
frames 3
expect store Music 0.3
expect store Sound 0.2
expect field MainMenu.isRewardActive false
)" + std::string(kCompleteClassic0) + "print store TotalScore\nwait 60\n"));
       // The lock is let go only after the reward has been printed, so the level was completed
       // while the file was locked. The script's closing wait of 60 leaves the session time to
       // write the reward afterwards.
       ASSERT_TRUE(game.waitFor("GameManger.levelScore = ")) << game.output();
       lock.letGoAndWait();
       const auto r = game.finish();
       EXPECT_EQ(r.exit, 0) << r.output;
       EXPECT_NE(r.output.find("locked by another program"), std::string::npos) << r.output;
       EXPECT_NE(r.output.find("starts with what it holds"), std::string::npos) << r.output;
       const int reward = printedInt(r.output, "GameManger.levelScore");
       EXPECT_EQ(printedInt(r.output, "TotalScore"), 2100) << "the locked progress shows";
       // The script prints the total once before the level and once after it. With a reward of 300
       // the output would show 2100 and then 2400, and the file must end at 2400 too.
       EXPECT_EQ(printedInt(r.output, "TotalScore", 1), 2100 + reward);
       EXPECT_EQ(h.stored(keys::TotalScore), 2100 + reward);
       EXPECT_EQ(h.stored(keys::CurrentLevel), 2);
       EXPECT_EQ(h.stored(keys::Day), 3);
       log::Capture quiet;
       SettingsStore after(h.data / "settings.db");
       EXPECT_EQ(after.getFloat(keys::Music), 0.3f);
       EXPECT_EQ(after.getFloat(keys::Sound), 0.2f);
     }},
    {"DataFolderOnAFullDisk",
     [](Hostile& h) {
       test::TinyDisk disk;
       if (!disk.mounted()) GTEST_SKIP() << disk.why();
       const fs::path data = disk.path / "data";
       auto args = [&](const std::string& script) {
         auto a = h.args(script);
         a[2] = data.string();  // --data-dir on the tiny disk
         return a;
       };
       // A fresh save on the 64 KiB disk: the game's own files leave room to save.
       auto r = test::runSteelway(args(std::string(kCompleteClassic0)));
       ASSERT_EQ(r.exit, 0) << r.output;
       EXPECT_EQ(r.output.find("full"), std::string::npos) << r.output;
       const int first = printedInt(r.output, "GameManger.levelScore");
       {
         log::Capture quiet;
         EXPECT_EQ(SettingsStore(data / "settings.db").getInt(keys::TotalScore), first);
       }
       // The disk fills up: the reward waits, the player is told in words, and it is saved as
       // soon as there is room again mid-session.
       disk.fill();
       test::Child game(STEELWAY_BINARY,
                        args("expect store TotalScore " + std::to_string(first) + "\n" +
                             kCompleteClassic0 + "wait 60\nprint store TotalScore\n"));
       // Room is made only once the reward is earned, so its first chance to be saved falls on the
       // full disk. The later wait gives the game time to save it in the same session.
       ASSERT_TRUE(game.waitFor("GameManger.levelScore = ")) << game.output();
       disk.makeRoom();
       r = game.finish();
       EXPECT_EQ(r.exit, 0) << r.output;
       EXPECT_NE(r.output.find("is full"), std::string::npos) << r.output;
       EXPECT_EQ(r.output.find("disk I/O error"), std::string::npos) << r.output;
       // This message belongs to a reward that is still unsaved at the end. Here the save succeeds
       // after room is made, so it must not appear.
       EXPECT_EQ(r.output.find("could not be saved"), std::string::npos) << r.output;
       const int second = printedInt(r.output, "GameManger.levelScore");
       {
         log::Capture quiet;
         EXPECT_EQ(SettingsStore(data / "settings.db").getInt(keys::TotalScore), first + second);
       }
       // Still full when the game closes: it says what could not be saved.
       disk.fill();
       r = test::runSteelway(args(std::string(kCompleteClassic0)));
       EXPECT_EQ(r.exit, 0) << r.output;
       EXPECT_NE(r.output.find("could not be saved"), std::string::npos) << r.output;
       // The script prints only the level score, so this text has to come from the game's own
       // message about what was lost.
       EXPECT_NE(r.output.find("TotalScore = "), std::string::npos) << r.output;
       disk.makeRoom();
       log::Capture quiet;
       EXPECT_EQ(SettingsStore(data / "settings.db").getInt(keys::TotalScore), first + second)
           << "nothing saved before is lost";
     }},
    {"ClockSetBackADayAndForwardAgain",
     [](Hostile& h) {
       const std::string claim =
           "load \"MainMenu\"\nframes 2\nclick /Canvas/Menu/DailyReward\n"
           "click /Canvas/DailyRewardPanel/Card/Tiles/Day1\n"
           "click /Canvas/DailyRewardPanel/Card/Okay\nwait 3.5\n";
       auto r = h.play("clock 2027-03-05 10:00:00\n" + claim + "expect store Day 1\n");
       ASSERT_EQ(r.exit, 0) << r.output;
       // First the day before the claim, then the claimed day again. Neither may pay, so the total
       // stays at the single reward of 1000.
       for (const char* day : {"2027-03-04", "2027-03-05"}) {
         r = h.play(
             std::string("clock ") + day +
             " 10:00:00\nload \"MainMenu\"\nframes 2\nclick /Canvas/Menu/DailyReward\n"
             "expect /Canvas/Menu/NotReady active\nexpect /Canvas/DailyRewardPanel inactive\n");
         EXPECT_EQ(r.exit, 0) << day << ": " << r.output;
       }
       EXPECT_EQ(h.stored(keys::Day), 1);
       EXPECT_EQ(h.stored(keys::TotalScore), 1000) << "the same date paid once";
       // The run with the earlier clock must not move the stored date back to 20270304. If it did,
       // returning to the 5th would look like a new day and pay a second time.
       EXPECT_EQ(h.stored(keys::LastLogInDate), 20270305);
       r = h.play("clock 2027-03-06 10:00:00\n" + claim + "expect store Day 2\n");
       EXPECT_EQ(r.exit, 0) << r.output;
     }},
    {"MenuLeftOpenAcrossMidnight",
     [](Hostile& h) {
       // The clock starts ten seconds before midnight and the wait of 30 carries it past. The menu
       // is not loaded again, so the reward has to become active in the open menu while the stored
       // date is still the 5th.
       const auto r = h.play(R"(clock 2027-03-05 23:59:50
load "MainMenu"
frames 2
click /Canvas/Menu/DailyReward
click /Canvas/DailyRewardPanel/Card/Tiles/Day1
click /Canvas/DailyRewardPanel/Card/Okay
wait 30
expect store LastLogInDate 20270305
expect field MainMenu.isRewardActive true
click /Canvas/Menu/DailyReward
click /Canvas/DailyRewardPanel/Card/Tiles/Day2
expect store Day 2
expect store UnlockedTrain1 1
)");
       EXPECT_EQ(r.exit, 0) << r.output;
       // The second day's reward is the train unlock checked in the script, not coins, so the
       // total stays at the first day's 1000.
       EXPECT_EQ(h.stored(keys::TotalScore), 1000);
     }},
    {"AbsurdYearsThroughTheClock",
     [](Hostile& h) {
       // The two ends of the 32-bit range, the first year past 9999 and the last second before
       // 1970. Each must be refused with the text quoted in full.
       for (const char* when : {"2147483647-01-01 00:00:00", "-2147483648-01-01 00:00:00",
                                "10000-01-01 00:00:00", "1969-12-31 23:59:59"}) {
         const auto r = h.play(std::string("clock ") + when + "\nload \"MainMenu\"\nframes 2\n");
         EXPECT_EQ(r.signal, 0) << when;
         EXPECT_EQ(r.exit, 1) << when << ": " << r.output;
         EXPECT_NE(r.output.find("years 1970 to 9999), got '" + std::string(when) + "'"),
                   std::string::npos)
             << r.output;
       }
     }},
    {"NegativeStoredBalance",
     [](Hostile& h) {
       h.seedStore({{keys::TotalScore, INT32_MIN}});
       const auto r = h.play(R"(load "MainMenu"
frames 2
expect text /Canvas/Menu/Coins/Value 0
)");
       EXPECT_EQ(r.exit, 0) << r.output;
       EXPECT_NE(r.output.find("stored coin balance -2147483648 is below 0 and is read as 0"),
                 std::string::npos)
           << r.output;
     }},
    {"TwoCopiesOnOneDataFolder",
     [](Hostile& h) {
       h.seedStore({{keys::TotalScore, 1000}});
       std::string rounds = "print store TotalScore\nselect classic 0\n";
       for (int i = 0; i < 4; ++i)
         rounds +=
             "load \"Train simulation\"\ncall GameManger.Complete\nwait 2.5\n"
             "print field GameManger.levelScore\nprint store TotalScore\n";
       // The first copy waits 30 after its rounds so that it is still open while the second one
       // plays, and then prints the total once more.
       test::Child first(STEELWAY_BINARY, h.args(rounds + "wait 30\nprint store TotalScore\n"));
       // The second copy starts only after the first has printed its total, so the first is
       // certainly running on the folder by then.
       ASSERT_TRUE(first.waitFor("TotalScore = ")) << first.output();
       test::Child second(STEELWAY_BINARY, h.args(rounds + "print store TotalScore\n"));
       const auto b = second.finish();
       const auto a = first.finish();
       EXPECT_EQ(a.exit, 0) << a.output;
       EXPECT_EQ(b.exit, 0) << b.output;
       EXPECT_NE(b.output.find("Another copy of the game is using"), std::string::npos) << b.output;
       int earned = 0;
       // Adds up the rewards of both copies and checks that the totals each one printed never
       // fall. A total may rise by more than the copy's own reward, since the other copy pays into
       // the same save, so only a drop counts as an error.
       for (const auto* out : {&a.output, &b.output}) {
         int last = 0;
         for (int i = 0;; ++i) {
           const int reward = printedInt(*out, "GameManger.levelScore", i);
           if (reward < 0) break;
           earned += reward;
         }
         for (int i = 0;; ++i) {
           const int total = printedInt(*out, "TotalScore", i);
           if (total < 0) break;
           EXPECT_GE(total, last) << "a copy saw its coins go backwards";
           last = total;
         }
       }
       // Two copies of four rounds each. Without this count, a missing reward line would lower the
       // expected sum and go unnoticed.
       EXPECT_EQ(count(a.output + b.output, "GameManger.levelScore = "), 8);
       // Holds only if neither copy wrote its own total over the other's: eight rewards of 300
       // would have to leave 3400.
       EXPECT_EQ(h.stored(keys::TotalScore), 1000 + earned);
     }},
    {"ValuesAtTheEdgeOfInt32",
     [](Hostile& h) {
       // The starting total is 647 below the largest 32-bit value, so a reward above that must
       // stop at 2147483647 rather than wrap round to a negative balance.
       auto r = h.play("store TotalScore 2147483000\n" + std::string(kCompleteClassic0) +
                       "expect store TotalScore 2147483647\n");
       EXPECT_EQ(r.exit, 0) << r.output;
       r = h.play(R"(store CurrentLevel 2147483647
load "MainMenu"
frames 2
click /Canvas/Menu/Play
click /Canvas/Modes/Classic
click /Canvas/LevelSel/Levels/Level10/Button
)");
       EXPECT_EQ(r.exit, 0) << r.output;
       r = h.play("select cargo 2147483647\n");
       EXPECT_EQ(r.exit, 1);
       EXPECT_NE(r.output.find("expected a whole number from 0 to 9 for select"), std::string::npos)
           << r.output;
     }},
    {"ScriptValuesOutOfRange",
     [](Hostile& h) {
       h.seedStore({{keys::TotalScore, 700}});
       // The "nan" line matters because every ordered comparison with NaN is false: a check
       // written as "below 0 or above 100000" would let it through.
       const std::vector<std::pair<std::string, std::string>> lines = {
           {"store TotalScore 99999999999",
            "expected a whole number from -2147483648 to 2147483647 for TotalScore"},
           {"wait nan", "expected a number from 0 to 100000 for wait, got 'nan'"},
           {"wait -5", "for wait, got '-5'"},
           {"frames -5", "expected a whole number from 0 to 10000000 for frames"},
       };
       for (const auto& [line, message] : lines) {
         const auto r = h.play(line + "\n");
         EXPECT_EQ(r.exit, 1) << line;
         EXPECT_NE(r.output.find(".script:1: "), std::string::npos) << r.output;
         EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
       }
       // The refused store command must leave the seeded 700 as it was, neither cut to a limit nor
       // wrapped.
       EXPECT_EQ(h.stored(keys::TotalScore), 700);
     }},
    {"MenuKeepsTheStoredVolumes",
     [](Hostile& h) {
       const auto r = h.play(R"(store Music 0.1
store Sound 0.2
load "MainMenu"
frames 2
expect store Music 0.1
expect store Sound 0.2
)");
       EXPECT_EQ(r.exit, 0) << r.output;
     }},
    {"HugeNumberInAnIntField",
     [](Hostile& h) {
       // 1e300 is valid JSON, so the parser accepts it. Converting a double that large to an int
       // is undefined in C++, so the range has to be checked before the conversion.
       h.mirrorContent(
           {{"scenes/sandbox.json", R"({"objects": [{"name": "A", "layer": 1e300}]})"}});
       const auto r = h.play("load \"Sandbox\"\n");
       EXPECT_EQ(r.exit, 1);
       EXPECT_NE(r.output.find("sandbox.json: /objects/0/layer: expected an integer from "
                               "-2147483648 to 2147483647, got 1e+300"),
                 std::string::npos)
           << r.output;
     }},
    {"DamagedSaveSaidOnce",
     [](Hostile& h) {
       // The bytes lack the header that a SQLite database starts with, so the file cannot be
       // opened as one.
       std::ofstream(h.data / "settings.db") << std::string(4096, '\x5a');
       const auto r = h.play("frames 1\n");
       EXPECT_EQ(r.exit, 0) << r.output;
       EXPECT_EQ(count(r.output, "Saved settings could not be read"), 1) << r.output;
       EXPECT_EQ(h.movedAside().size(), 1u);
     }},
    {"ForeignDatabaseMovedAside",
     [](Hostile& h) {
       const fs::path file = h.data / "settings.db";
       // A well-formed SQLite database this time, so it opens without error and can be told from
       // the game's save only by the tables it holds.
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       sqlite3_exec(db, "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('kept')", nullptr,
                    nullptr, nullptr);
       sqlite3_close(db);
       const auto r = h.play("store TotalScore 5\n");
       EXPECT_EQ(r.exit, 0) << r.output;
       EXPECT_NE(r.output.find("not this game's save: it holds the table 'users'"),
                 std::string::npos)
           << r.output;
       ASSERT_EQ(h.movedAside().size(), 1u);
       sqlite3_open(h.movedAside()[0].c_str(), &db);
       sqlite3_stmt* s = nullptr;
       sqlite3_prepare_v2(db, "SELECT name FROM users", -1, &s, nullptr);
       EXPECT_EQ(sqlite3_step(s), SQLITE_ROW) << "the other program's data is kept as it was";
       sqlite3_finalize(s);
       sqlite3_close(db);
       // The game must also have started a new save under the usual name, so the value stored in
       // that same run is kept.
       EXPECT_EQ(h.stored(keys::TotalScore), 5);
     }},
    {"EmptyDataFolderAndHeadlessScreenshot",
     [](Hostile& h) {
       auto r = test::runSteelway({"--headless", "--data-dir", ""});
       EXPECT_EQ(r.exit, 2);
       EXPECT_NE(r.output.find("--data-dir needs a non-empty DIR"), std::string::npos) << r.output;
       r = test::runSteelway({"--headless", "--screenshot", (h.dir.path / "x.png").string()});
       EXPECT_EQ(r.exit, 2);
       EXPECT_NE(r.output.find("--screenshot needs a window"), std::string::npos) << r.output;
     }},
    {"SceneListNamingAFileOutsideContent",
     [](Hostile&) {
       // One absolute path and one that climbs out with "..". Joining a folder with an absolute
       // path in std::filesystem drops the folder, so simply prefixing content/ would not keep the
       // first one inside.
       for (const char* file : {"/etc/passwd", "../../../../etc/passwd"}) {
         Hostile h;
         h.mirrorContent({{"scenes/list.json", std::string(R"({"scenes": [{"name": "Splash", )") +
                                                   R"("file": ")" + file + R"("}]})"}});
         const auto r = h.play("load \"Splash\"\n");
         EXPECT_EQ(r.exit, 1) << r.output;
         EXPECT_NE(r.output.find("list.json: /scenes/0/file: '" + std::string(file) +
                                 "' must be a path inside content/"),
                   std::string::npos)
             << r.output;
         // The password file normally has a line for root that starts this way, so finding it
         // would mean that file contents had leaked into an error message.
         EXPECT_EQ(r.output.find("root:"), std::string::npos) << "the file was read";
       }
     }},
    {"LevelFileFieldsOfTheWrongType",
     [](Hostile&) {
       // Each fault alone in an otherwise shipped level file: the checker and the game's own load
       // both name the level file, the item and the field (a wrong type used to be a raw JSON
       // library error naming the gameplay scene; an unknown key or shape passed unseen).
       struct Fault {
         // Index into the level's "items" array, or -1 to set the key on the level object itself.
         // The first row sets items[4].yaw to "north".
         int item;
         const char* key;
         json value;
         // Written out for each row because the path cannot be derived from the key: the wrong
         // "clip" of item 2 is reported at /items/2/zone.
         const char* message;
       };
       const Fault faults[] = {
           {4, "yaw", "north", "classic_0.json: /items/4/yaw: expected a number"},
           {2, "clip", 5, "classic_0.json: /items/2/zone: a checkpoint's \"clip\" is the name"},
           {4, "shape", "blob", "classic_0.json: /items/4/shape: unknown shape 'blob'"},
           {4, "yaww", 90, "classic_0.json: /items/4/yaww: unknown key 'yaww' in a level item"},
           {4, "offset", json::array({1, 2}),
            "classic_0.json: /items/4/offset: expected [x, y, z]"},
           {-1, "track", 7, "classic_0.json: /track: expected"},
       };
       const fs::path shipped = contentDir() / "levels" / "classic_0.json";
       for (const Fault& f : faults) {
         SCOPED_TRACE(f.key);
         Hostile h;
         // Read again for each fault, so that a change made for one row does not carry over into
         // the next.
         json level = readJsonFile(shipped);
         (f.item < 0 ? level : level["items"][static_cast<size_t>(f.item)])[f.key] = f.value;
         h.mirrorContent({{"levels/classic_0.json", level.dump(1)}});
         auto r = test::runSteelway({"--check-content", "--content", h.content.string()});
         EXPECT_EQ(r.exit, 1) << r.output;
         EXPECT_NE(r.output.find(f.message), std::string::npos) << r.output;
         EXPECT_EQ(r.output.find("type_error"), std::string::npos) << r.output;
         r = h.play("select classic 0\nload \"Train simulation\"\n");
         EXPECT_EQ(r.exit, 1) << r.output;
         EXPECT_NE(r.output.find(f.message), std::string::npos) << r.output;
       }
     }},
    {"ScriptRefsThatNameNothing",
     [](Hostile& h) {
       // A misspelt path or field used to pass (or wait out its whole time): each now fails at
       // once.
       const std::pair<const char*, const char*> lines[] = {
           {"expect /Missing inactive", "no object at '/Missing'"},
           {"wait-until /Missing inactive 5", "no object at '/Missing'"},
           {"wait-until GameManger.NoSuchPanel active 175",
            "GameManger has no field 'NoSuchPanel'"},
       };
       for (const auto& [line, message] : lines) {
         const auto r =
             h.play("select classic 0\nload \"Train simulation\"\n" + std::string(line) + "\n");
         EXPECT_EQ(r.exit, 1) << line << ": " << r.output;
         EXPECT_NE(r.output.find(".script:3: " + std::string(message)), std::string::npos)
             << r.output;
       }
       // Type.field means the same in wait-until as in expect; one object's component is named
       // with /Path:Type.field and its transform read, so a turning rotor can be watched.
       const auto r = h.play(R"(select classic 0
load "Train simulation"
call GameManger.Complete
wait-until GameManger.CompletePanel active 175
expect GameManger.CompletePanel active
load "Train Selection"
expect field /WindTurbine1/Rotor:SimpleRotator.rotationSpeed 10
print field /WindTurbine1/Rotor:Transform.localRotation
frames 30
print field /WindTurbine1/Rotor:Transform.localRotation
expect-missing /WindTurbine4
)");
       EXPECT_EQ(r.exit, 0) << r.output;
       const std::regex rotation("localRotation = (\\[[^\\]]*\\])");
       // Holds the two printed rotations, taken 30 frames apart. They are compared as text, so any
       // change in the printed numbers counts as turning.
       std::vector<std::string> seen;
       for (std::sregex_iterator it(r.output.begin(), r.output.end(), rotation), end; it != end;
            ++it)
         seen.push_back((*it)[1]);
       ASSERT_EQ(seen.size(), 2u) << r.output;
       EXPECT_NE(seen[0], seen[1]) << "the rotor turned";
     }},
    {"PrefabPathThatIsAFolder",
     [](Hostile& h) {
       h.mirrorContent({{"prefabs/menu_button.json", ""}});
       const auto r = h.play("load \"MainMenu\"\n");
       EXPECT_EQ(r.exit, 1);
       EXPECT_NE(r.output.find("prefabs/menu_button.json: /: is a folder, not a JSON file"),
                 std::string::npos)
           << r.output;
     }},
};

class HostileTest : public ::testing::TestWithParam<Row> {};

TEST_P(HostileTest, EndsInAClearMessageAndLosesNothing) {
  ASSERT_TRUE(fs::exists(STEELWAY_BINARY)) << "build the steelway target before the tests";
  // Built anew for each row, so no case sees the saves or changed content of another.
  Hostile h;
  GetParam().check(h);
}

// Naming the cases after their rows instead of their index lets a single one be picked with
// --gtest_filter, and the names stay the same when rows are added or moved.
INSTANTIATE_TEST_SUITE_P(Robustness, HostileTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw
