// The command line: every bad value refused naming its option, good ones read exactly, --help
// and --version, and the real binary exiting non-zero instead of aborting.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "../platform/engine/engine_test_util.h"
#include "run_steelway.h"

namespace sw {
namespace {

using test::TempDir;

// The parser is checked in two ways. The fixture's tests call parseCommandLine in process, where a
// refused line leaves a message in error and an accepted one leaves it empty and fills options.
// The last test starts the real binary and judges its exit code and output instead. Refusal rows
// and argument lists may hold placeholders such as $DIR, which must go through fill or expand
// before use, because the temporary folder's path is known only at run time.
struct Refusal {
  std::vector<std::string> args;
  // Placeholders are allowed here too, since messages quote the path the player typed.
  std::string message;  // a part of the refusal
};

class CommandLineTest : public ::testing::Test {
 protected:
  // Must stay declared before script and file: members are initialized in declaration order, and
  // both write into this folder.
  TempDir dir;
  // A real file, so a row that combines --script with another option is refused for the
  // combination and not for a missing file.
  std::string script = dir.write("ok.script", "frames 1\n").string();
  std::string file = dir.write("plain.txt", "x").string();
  // Folders and files named in the cases are made relative to the temporary folder.
  std::vector<std::string> fill(std::vector<std::string> args) {
    for (auto& a : args) a = expand(a);
    return args;
  }
  std::string expand(std::string s) {
    // $SHOT only names a file in an existing folder; nothing here creates it. No placeholder may
    // be the beginning of another: a "$DIR2" would be broken up by the "$DIR" entry.
    const std::pair<std::string, std::string> names[] = {
        {"$DIR", dir.path.string()},
        {"$SCRIPT", script},
        {"$FILE", file},
        {"$SHOT", (dir.path / "shot.png").string()}};
    // Each search starts again from the front until the name is gone, so a replacement must not
    // contain its own placeholder or the loop would not end. "$DIR/none/shot.png" becomes the
    // temporary path followed by "/none/shot.png".
    for (const auto& [from, to] : names)
      for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
    return s;
  }
};

TEST_F(CommandLineTest, EveryBadValueIsRefusedWithAMessageNamingItsOption) {
  // Some rows pin how words are split: "--seed -1" takes -1 as a value and refuses it as a number,
  // while "--script --headless" counts as a missing value. The "nan" row matters because NaN
  // compares false with both ends of a range, so a plain bounds check can let it through.
  const std::vector<Refusal> cases = {
      {{"--screenshot", "$SHOT", "--frames", "abc"},
       "--frames expects a whole number from 1 to 1000000, got 'abc'"},
      {{"--screenshot", "$SHOT", "--frames", "99999999999"}, "99999999999, which is out of range"},
      {{"--screenshot", "$SHOT", "--frames", "-5"}, "--frames expects a whole number"},
      {{"--screenshot", "$SHOT", "--frames", "2.5"}, "got '2.5'"},
      {{"--headless", "--seconds", "abc"}, "--seconds expects a number from 0.02 to 1000000"},
      {{"--headless", "--seconds", "nan"}, "--seconds expects a number"},
      {{"--headless", "--seconds", "-5"}, "-5, which is out of range"},
      {{"--seed", "abc"}, "--seed expects a whole number"},
      {{"--seed", "-1"}, "--seed expects a whole number"},
      {{"--bench-frames", "abc"}, "--bench-frames expects a whole number"},
      {{"--bench-frames", "0"}, "--bench-frames expects a whole number"},
      {{"--size", "800"}, "--size expects WxH"},
      {{"--size", "800x600x2"}, "--size expects WxH"},
      {{"--size", "10x10"}, "10x10, which is out of range"},
      {{"--script", "$DIR"}, "--script: '$DIR' is a folder, not a file"},
      {{"--script", ""}, "--script needs a non-empty FILE"},
      {{"--script", "$DIR/none.script"}, "does not exist"},
      {{"--data-dir", ""}, "--data-dir needs a non-empty DIR"},
      {{"--data-dir", "$FILE"}, "--data-dir: '$FILE' is a file, not a folder"},
      {{"--content", "$DIR/none"}, "--content: '$DIR/none' is not a folder"},
      {{"--scene", ""}, "--scene needs a non-empty NAME"},
      {{"--screenshot", "$DIR/none/shot.png"},
       "--screenshot: the folder '$DIR/none' does not exist"},
      {{"--screenshot", "$SHOT", "--headless"}, "--screenshot needs a window and cannot be used"},
      {{"--headless", "--bench-frames", "10"}, "--bench-frames needs a window"},
      {{"--headless", "--bench-start"}, "--bench-start needs a window"},
      {{"--bench-start", "--bench-frames", "10"},
       "--bench-start ends the run at its first game "
       "frame: it takes no --bench-frames"},
      {{"--bench-start", "--script", "$SCRIPT"}, "it takes no --script"},
      {{"--frames", "5"}, "--frames counts the frames before a --screenshot"},
      {{"--screenshot", "$SHOT", "--frames", "5", "--script", "$SCRIPT"}, "--frames counts"},
      {{"--seconds", "5"}, "--seconds limits a --headless run"},
      {{"--headless", "--seconds", "5", "--script", "$SCRIPT"}, "--seconds cannot be used with"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"stray"}, "unknown option 'stray'"},
      {{"--seed"}, "--seed needs a value: --seed N"},
      {{"--script", "--headless"}, "--script needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--seed", "1", "--seed", "2"}, "--seed is given twice"},
      {{"--device-memory", "lots"}, "--device-memory expects a whole number from 0 to 16777216"},
      {{"--device-memory", "-1"}, "--device-memory expects a whole number"},
      {{"--network", "maybe"}, "--network expects one of on, off, got 'maybe'"},
      {{"--house-ads", ""}, "--house-ads needs a non-empty JSON|FILE"},
  };
  for (const auto& c : cases) {
    const auto args = fill(c.args);
    std::string line;
    for (const auto& a : args) line += a + " ";
    // Rows are checked with EXPECT, so the loop goes on after a failure; the trace tells which
    // line failed.
    SCOPED_TRACE(line);
    const std::string want = expand(c.message);
    const auto parsed = parseCommandLine(args);
    // An accepted line fails here as well: its error is empty, and the wanted text is not found in
    // it.
    EXPECT_NE(parsed.error.find(want), std::string::npos) << parsed.error;
  }
}

TEST_F(CommandLineTest, GoodValuesAreReadExactly) {
  // Every value here is well formed; the line is refused only because two options exclude each
  // other. The next parse drops --script and --autopilot and must pass.
  auto p = parseCommandLine(fill({"--headless", "--seconds", "2.5", "--seed=9007199254740991",
                                  "--data-dir", "$DIR/new", "--script", "$SCRIPT", "--autopilot"}));
  EXPECT_EQ(p.error,
            "--seconds cannot be used with --script: the script decides how long the run is");
  p = parseCommandLine(fill(
      {"--headless", "--seconds", "2.5", "--seed=9007199254740991", "--data-dir", "$DIR/new"}));
  // ASSERT, so that the options of a refused line are not compared.
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.headless);
  EXPECT_DOUBLE_EQ(p.options.seconds, 2.5);
  // The value needs 53 bits, so reading it through a 32-bit integer or a float would change it.
  EXPECT_EQ(p.options.seed, 9007199254740991ull);
  // Nothing has created this folder: --data-dir accepts a path that does not exist yet, whereas
  // --content must name an existing folder.
  EXPECT_EQ(p.options.dataDir, dir.path / "new");
  p = parseCommandLine(fill({"--size", "800x600", "--screenshot", "$SHOT", "--frames", "3",
                             "--fullscreen", "--content", "$DIR", "--scene", "MainMenu"}));
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.desktop.width, 800);
  EXPECT_EQ(p.options.desktop.height, 600);
  EXPECT_EQ(p.options.desktop.frames, 3);
  EXPECT_TRUE(p.options.desktop.fullscreen);
  EXPECT_EQ(p.options.contentDir, dir.path);
  EXPECT_EQ(p.options.scene, "MainMenu");
  EXPECT_FALSE(p.options.instead);
  p = parseCommandLine({"--device-memory", "1200", "--network", "off", "--house-ads", "{}"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.deviceMemoryMB, 1200);
  EXPECT_EQ(p.options.network, false);
  EXPECT_EQ(p.options.houseAds, "{}");
}

TEST_F(CommandLineTest, HelpListsEveryOptionOfTheTable) {
  const std::string help = helpText();
  // Walking the option table covers a newly added option without a change here.
  for (const auto& o : commandLineOptions()) {
    SCOPED_TRACE(o.name);
    // The two leading spaces look for an indented entry, so a mention after a single space in
    // another option's text does not count.
    EXPECT_NE(help.find("  " + o.name), std::string::npos);
    EXPECT_NE(help.find(o.help), std::string::npos);
  }
  EXPECT_NE(help.find("--frames N"), std::string::npos);
  EXPECT_NE(help.find("(N from 1 to 1000000)"), std::string::npos);
  // --help wins over whatever else the line holds, even a mistake after it.
  EXPECT_TRUE(parseCommandLine({"-h"}).options.instead);
  // Without --help this line would be refused, since --frames needs a --screenshot.
  EXPECT_TRUE(parseCommandLine({"--headless", "--help", "--frames", "3"}).options.instead);
}

TEST(CommandLineBinaryTest, TheGameRefusesBadLinesWithoutAbortingAndAnswersHelpAndVersion) {
  TempDir dir;
  const auto data = (dir.path / "data").string();
  const std::vector<std::vector<std::string>> refused = {
      {"--headless", "--frames", "abc"},
      {"--headless", "--seconds", "abc"},
      {"--seed", "abc"},
      {"--bench-frames", "abc"},
      {"--script", dir.path.string()},
      {"--script", ""},
      {"--data-dir", ""},
      {"--headless", "--screenshot", data + ".png"},
      {"--no-such-option"},
  };
  for (const auto& args : refused) {
    // The size check is for "--no-such-option", which stands alone.
    SCOPED_TRACE(args.front() + " " + (args.size() > 1 ? args[1] : ""));
    const auto r = test::runSteelway(args);
    // A non-zero signal would mean the process was killed, as abort does; a refusal has to be an
    // ordinary exit with code 2.
    EXPECT_EQ(r.signal, 0) << r.output;
    EXPECT_EQ(r.exit, 2) << r.output;
    EXPECT_EQ(r.output.find("script passed"), std::string::npos);
    // The option the player got wrong is named in the message.
    const std::string named = args.size() > 2 && args[0] == "--headless" ? args[1] : args[0];
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test.
    EXPECT_EQ(r.output.rfind("steelway: ", 0), 0u) << r.output;
    // For "--headless --seconds abc" the name looked for is --seconds, as the leading --headless
    // is valid; for "--seed abc" it is --seed.
    EXPECT_NE(r.output.find(named), std::string::npos) << r.output;
  }
  const auto help = test::runSteelway({"--help"});
  EXPECT_EQ(help.exit, 0);
  // The whole output is compared, so any extra line printed at start-up fails the test.
  EXPECT_EQ(help.output, helpText());
  const auto version = test::runSteelway({"--version"});
  EXPECT_EQ(version.exit, 0);
  EXPECT_EQ(version.output, versionText() + "\n");
  EXPECT_EQ(version.output.rfind("steelway ", 0), 0u);
}

}  // namespace
}  // namespace sw
