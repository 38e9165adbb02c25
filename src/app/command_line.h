// The command line: one table of options (name, value kind, range, help, handler) read strictly.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"  // DesktopOptions only: a plain struct, no window needed

namespace sw {

/// Everything the command line asked for, filled by the option handlers.
struct LaunchOptions {
  bool headless = false;
  bool autopilot = false;
  bool verbose = false;
  bool oneThread = false;             ///< the browser's one-thread road, on the desktop
  bool loopTime = false;              ///< headless: print the frame loop's time per frame
  std::string script;                 ///< automation script, known to be a readable file
  std::filesystem::path record;       ///< --record: where this run's inputs go
  std::filesystem::path replay;       ///< --replay: the record to play back
  std::string scene;                  ///< first scene instead of the list's first
  std::filesystem::path dataDir;      ///< empty: the default data folder
  std::filesystem::path contentDir;   ///< empty: the built-in content folder
  double seconds = 0;                 ///< headless run length in game seconds; 0: the default
  std::optional<uint64_t> seed;       ///< seeds the random numbers when given
  DesktopOptions desktop;             ///< window size, screenshot, frame counts
  std::optional<int> deviceMemoryMB;  ///< the device's memory as the ads service reads it
  std::optional<bool> network;        ///< whether the internet counts as reachable
  std::string houseAds;               ///< house-ad behaviour: inline JSON or a JSON file
  std::vector<std::string> given;     ///< the options given, in order
  /// Set by options that do something else than play (--help, --version): run it and exit
  /// with its code once the whole line has been read.
  std::function<int(const LaunchOptions&)> instead;

  /// True when the option `name` (e.g. "--headless") was on the command line.
  bool has(const std::string& name) const;
};

/// What an option takes after its name.
enum class ValueKind {
  None,    ///< a switch
  Int,     ///< a whole number inside [lo, hi]
  Real,    ///< a finite number inside [lo, hi]
  Text,    ///< a non-empty word
  Choice,  ///< one of `choices`
  File,    ///< an existing, readable regular file
  Dir,     ///< an existing folder
  Path,    ///< a non-empty path that need not exist yet
  Size,    ///< WxH, both whole numbers inside [lo, hi]
};

/// The value of one option, as its kind reads it.
struct OptionValue {
  long long integer = 0;  ///< Int
  double real = 0;        ///< Real
  std::string text;       ///< Text, Choice, File, Dir, Path (as given)
  int width = 0;          ///< Size
  int height = 0;         ///< Size
};

/// A handler refuses a value it cannot use by throwing this; the message names no option (the
/// parser adds it).
struct OptionRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// One row of the option table.
struct OptionSpec {
  std::string name;                  ///< "--frames"
  ValueKind kind = ValueKind::None;  ///< what follows the name
  std::string valueName;             ///< "N", "FILE": shown by --help
  double lo = 0, hi = 0;             ///< inclusive range of Int, Real and Size values
  std::vector<std::string> choices;  ///< the words a Choice takes
  std::string help;                  ///< one line for --help
  bool window = false;               ///< needs a window: refused with --headless
  std::function<void(LaunchOptions&, const OptionValue&)> apply;
};

/// Every option of the game, in the order --help lists them.
const std::vector<OptionSpec>& commandLineOptions();

/// The result of reading a command line: options, or the one message that refuses it.
struct ParsedCommandLine {
  LaunchOptions options;
  std::string error;  ///< non-empty: the line is refused; the message names the option
};

/// Reads the arguments after the program name against the table, then checks the options
/// against each other (a window-only option with --headless, --frames without --screenshot).
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

/// The --help text: every option of the table with its value and help line.
std::string helpText();
/// The --version line.
std::string versionText();

}  // namespace sw
