// The option table and its strict reader: every value checked against its kind and range.
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/register_all.h"
#include "level/content_check.h"
#include "platform/engine/content.h"
#include "platform/engine/portable.h"
#include "platform/sdk/local_analytics.h"
#include "platform/store/settings_store.h"
#include "services/analytics_report.h"

#ifndef STEELWAY_VERSION
// A build that sets no version gets this one. It has to stay a string literal, because versionText
// joins it to the program name by literal concatenation.
#define STEELWAY_VERSION "0.0.0"
#endif

namespace sw {
namespace fs = std::filesystem;

namespace {

// Frame counts above this would run for days; a value that large is a typo.
constexpr double kMaxFrames = 1'000'000;

// Returns the success code itself, so an option that only prints can hand this call straight back
// as the exit code of the process.
int printAndSucceed(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return 0;
}

// --check-content: one line a problem, then the count; non-zero when anything is wrong.
int checkContentAndReport(const LaunchOptions& o) {
  // This runs in place of play(), which otherwise applies --content, so the folder has to be set
  // here, before checkContent reads from it.
  if (!o.contentDir.empty()) setContentDir(o.contentDir);
  registerAllTypes();
  const ContentReport r = checkContent();
  for (const auto& p : r.problems) std::printf("%s\n", p.c_str());
  // A count of 1 takes no ending and any other count, 0 included, takes an "s": "1 scene, 0
  // problems".
  auto plural = [](size_t n) { return n == 1 ? "" : "s"; };
  std::printf("content check: %d scene%s, %d level%s, %zu problem%s\n", r.scenes,
              plural(static_cast<size_t>(r.scenes)), r.levels,
              plural(static_cast<size_t>(r.levels)), r.problems.size(), plural(r.problems.size()));
  return r.problems.empty() ? 0 : 1;
}

}  // namespace

// Compares against the names as the table spells them, which is what parseCommandLine stores.
// After "-h" on the command line, has("--help") is true and has("-h") is false.
bool LaunchOptions::has(const std::string& name) const {
  return std::find(given.begin(), given.end(), name) != given.end();
}

// The table is built once, on the first call, and lives until the program ends, so the pointers
// findOption hands out stay valid. Handlers run while the line is still being read and see only
// the options to their left, so a rule about two options belongs in crossCheck and not in a
// handler.
const std::vector<OptionSpec>& commandLineOptions() {
  using K = ValueKind;
  // Each row follows the field order of OptionSpec: name, kind, value name, low and high bound,
  // choices, help, window, handler. The bounds are read for Int, Real and Size; other kinds leave
  // them at 0.
  static const std::vector<OptionSpec> table = {
      {"--headless",
       K::None,
       "",
       0,
       0,
       {},
       "run without a window",
       false,
       [](LaunchOptions& o, const OptionValue&) { o.headless = true; }},
      {"--script",
       K::File,
       "FILE",
       0,
       0,
       {},
       "play an automation script; exit 0 when every line passed, 1 naming the first that failed",
       false,
       [](LaunchOptions& o, const OptionValue& v) { o.script = v.text; }},
      {"--record",
       K::Path,
       "FILE",
       0,
       0,
       {},
       "record every input of this run from its first frame into FILE",
       false,
       [](LaunchOptions& o, const OptionValue& v) {
         // The error_code overload keeps a path that cannot be examined from throwing a filesystem
         // error, which the parser does not catch: it catches OptionRefused alone.
         std::error_code ec;
         if (fs::is_directory(v.text, ec)) throw OptionRefused("'" + v.text + "' is a folder");
         o.record = v.text;
       }},
      {"--replay",
       K::File,
       "FILE",
       0,
       0,
       {},
       "play a record back (headless or in a window) and print the drive's results at its end",
       false,
       [](LaunchOptions& o, const OptionValue& v) { o.replay = v.text; }},
      {"--autopilot",
       K::None,
       "",
       0,
       0,
       {},
       "let the autopilot drive (the whole road of twenty levels, in a throwaway data folder "
       "unless --data-dir is given)",
       false,
       [](LaunchOptions& o, const OptionValue&) { o.autopilot = true; }},
      {"--scene",
       K::Text,
       "NAME",
       0,
       0,
       {},
       "start in this scene instead of the first of the list",
       false,
       [](LaunchOptions& o, const OptionValue& v) { o.scene = v.text; }},
      {"--seconds",
       K::Real,
       "S",
       0.02,
       1e6,
       {},
       "with --headless: stop after S game seconds (default 10; with --autopilot, the end of the "
       "road or 14400)",
       false,
       [](LaunchOptions& o, const OptionValue& v) { o.seconds = v.real; }},
      {"--data-dir",
       K::Path,
       "DIR",
       0,
       0,
       {},
       "keep saved progress in DIR (created if missing)",
       false,
       [](LaunchOptions& o, const OptionValue& v) {
         std::error_code ec;
         // A missing path passes, since the folder may be created later; an existing path that is
         // not a folder is refused here, before a session tries to use it.
         if (fs::exists(v.text, ec) && !fs::is_directory(v.text, ec))
           throw OptionRefused("'" + v.text + "' is a file, not a folder");
         o.dataDir = v.text;
       }},
      {"--content",
       K::Dir,
       "DIR",
       0,
       0,
       {},
       "read scenes, levels and prefabs from DIR",
       false,
       [](LaunchOptions& o, const OptionValue& v) { o.contentDir = v.text; }},
      {"--seed",
       K::Int,
       "N",
       0,
       9007199254740991.0,
       {},
       "seed the random numbers",
       false,
       [](LaunchOptions& o, const OptionValue& v) { o.seed = static_cast<uint64_t>(v.integer); }},
      {"--verbose",
       K::None,
       "",
       0,
       0,
       {},
       "show the engine's debug lines (and, headless, its info lines)",
       false,
       [](LaunchOptions& o, const OptionValue&) { o.verbose = true; }},
      {"--one-thread",
       K::None,
       "",
       0,
       0,
       {},
       "run the ad network, the analytics writer, the glyph baking and the clip decoding on the "
       "main thread, as the browser build does",
       false,
       [](LaunchOptions& o, const OptionValue&) { o.oneThread = true; }},
      {"--loop-time",
       K::None,
       "",
       0,
       0,
       {},
       "headless: print the frame loop's wall time per frame when the run ends (start-up not "
       "counted)",
       false,
       [](LaunchOptions& o, const OptionValue&) { o.loopTime = true; }},
      {"--size",
       K::Size,
       "WxH",
       160,
       16384,
       {},
       "window size in points",
       true,
       [](LaunchOptions& o, const OptionValue& v) {
         o.desktop.width = v.width;
         o.desktop.height = v.height;
         // Width and height alone cannot tell a chosen size from a default one, so the choice is
         // recorded separately.
         o.desktop.sizeGiven = true;
       }},
      {"--queries",
       K::None,
       "",
       0,
       0,
       {},
       "answer print and expect lines read from standard input while the window plays, one "
       "\"answer N: ...\" line each on standard output (\"ok\" for an expectation that held; what "
       "a "
       "test driving by real keys reads)",
       true,
       [](LaunchOptions& o, const OptionValue&) { o.desktop.queries = true; }},
      {"--fullscreen",
       K::None,
       "",
       0,
       0,
       {},
       "start fullscreen",
       true,
       [](LaunchOptions& o, const OptionValue&) {
         o.desktop.fullscreen = true;
         // --fullscreen and --windowed write the same two fields, and handlers run from left to
         // right, so when both are given the later one decides.
         o.desktop.modeGiven = true;
       }},
      {"--windowed",
       K::None,
       "",
       0,
       0,
       {},
       "start in a window (whatever the settings say)",
       true,
       [](LaunchOptions& o, const OptionValue&) {
         o.desktop.fullscreen = false;
         // Needed because fullscreen = false looks the same as not having chosen a mode at all.
         o.desktop.modeGiven = true;
       }},
      {"--screenshot",
       K::Path,
       "FILE",
       0,
       0,
       {},
       "save a PNG of the window after --frames N frames (or at the end of a --script), then exit",
       true,
       [](LaunchOptions& o, const OptionValue& v) {
         const fs::path p(v.text);
         std::error_code ec;
         // A bare "shot.png" has no parent path and skips this test; "out/shot.png" needs the
         // folder "out" to exist already. Refusing now saves playing a whole run whose picture
         // could not be written.
         if (p.has_parent_path() && !fs::is_directory(p.parent_path(), ec))
           throw OptionRefused("the folder '" + p.parent_path().string() + "' does not exist");
         if (fs::is_directory(p, ec)) throw OptionRefused("'" + v.text + "' is a folder");
         o.desktop.screenshot = v.text;
       }},
      {"--frames",
       K::Int,
       "N",
       1,
       kMaxFrames,
       {},
       "frames to draw before the --screenshot",
       true,
       [](LaunchOptions& o, const OptionValue& v) {
         // The narrowing is lossless: readValue has already held the number between 1 and
         // kMaxFrames.
         o.desktop.frames = static_cast<int>(v.integer);
       }},
      {"--bench-frames",
       K::Int,
       "N",
       1,
       kMaxFrames,
       {},
       "draw N frames and print frame-time figures",
       true,
       [](LaunchOptions& o, const OptionValue& v) {
         o.desktop.benchFrames = static_cast<int>(v.integer);
       }},
      {"--bench-start",
       K::None,
       "",
       0,
       0,
       {},
       "start as a player does, print the start-up figures once the first game frame is on "
       "the screen, and quit",
       true,
       [](LaunchOptions& o, const OptionValue&) { o.desktop.benchStart = true; }},
      {"--device-memory",
       K::Int,
       "MB",
       0,
       16777216,
       {},
       "take the device's memory as MB (which ads run depends on it)",
       false,
       [](LaunchOptions& o, const OptionValue& v) {
         // The upper bound fits an int. The field is optional, so an explicit 0 still counts as
         // given and play() passes it on as an override.
         o.deviceMemoryMB = static_cast<int>(v.integer);
       }},
      {"--network",
       K::Choice,
       "on|off",
       0,
       0,
       {"on", "off"},
       "take the internet as reachable or not (read from the routing tables otherwise)",
       false,
       [](LaunchOptions& o, const OptionValue& v) { o.network = v.text == "on"; }},
      {"--house-ads",
       K::Text,
       "JSON|FILE",
       0,
       0,
       {},
       "house-ad behaviour over the data folder's house_ads.json: {\"fill\": 0.5} or a file",
       false,
       [](LaunchOptions& o, const OptionValue& v) { o.houseAds = v.text; }},
      {"--analytics-report",
       K::None,
       "",
       0,
       0,
       {},
       "print each level's funnel from the recorded play statistics and exit",
       false,
       [](LaunchOptions& o, const OptionValue&) {
         // The handler stores the work instead of doing it. main() runs it after the whole line
         // has been read, so a --data-dir to the right of --analytics-report still takes effect.
         o.instead = [](const LaunchOptions& l) {
           const fs::path data = l.dataDir.empty() ? defaultDataDir() : l.dataDir;
           try {
             return printAndSucceed(
                 analyticsReport(sdk::LocalAnalytics::read(data / "analytics.db")));
           } catch (const std::exception& e) {
             // main() calls this function outside its own try block, so a failure to read the
             // statistics has to become a message and an exit code here.
             std::fprintf(stderr, "steelway: %s\n", e.what());
             return 1;
           }
         };
       }},
      {"--render-scale",
       K::Text,
       "S|auto",
       0,
       0,
       {},
       "draw the 3D view at S (0.25 to 1) of the window's size and scale it up; auto (the "
       "default) tries a smaller view on a software renderer and keeps it when it draws faster",
       true,
       [](LaunchOptions& o, const OptionValue& v) {
         if (v.text == "auto") {
           // Zero stands for auto. It lies outside the accepted 0.25 to 1, so no scale given as a
           // number can be mistaken for it.
           o.desktop.renderScale = 0;
           return;
         }
         char* end = nullptr;
         const float s = std::strtof(v.text.c_str(), &end);
         // Text left after the number, as in "0.5x", leaves end on a character other than the
         // terminator and is refused. The range is written as a negated "inside" test so that NaN,
         // for which both comparisons are false, is refused too.
         if (!end || *end || !(s >= 0.25f && s <= 1.0f))
           throw OptionRefused("expects a number from 0.25 to 1, or auto; got '" + v.text + "'");
         o.desktop.renderScale = s;
       }},
      {"--check-content",
       K::None,
       "",
       0,
       0,
       {},
       "check every scene and level of the content, list each problem, exit 1 if there is one",
       false,
       [](LaunchOptions& o, const OptionValue&) { o.instead = checkContentAndReport; }},
      {"--help",
       K::None,
       "",
       0,
       0,
       {},
       "list these options and exit",
       false,
       [](LaunchOptions& o, const OptionValue&) {
         o.instead = [](const LaunchOptions&) { return printAndSucceed(helpText()); };
       }},
      {"--version",
       K::None,
       "",
       0,
       0,
       {},
       "print the version and exit",
       false,
       [](LaunchOptions& o, const OptionValue&) {
         o.instead = [](const LaunchOptions&) { return printAndSucceed(versionText() + "\n"); };
       }},
  };
  return table;
}

namespace {

// Returns null for an unknown name. "-h" is the one short form and is turned into its long name
// first, so messages and the given list show "--help".
const OptionSpec* findOption(const std::string& name) {
  const std::string full = name == "-h" ? "--help" : name;
  for (const auto& o : commandLineOptions())
    if (o.name == full) return &o;
  return nullptr;
}

// Fixed notation writes 1e6 as 1000000 in messages and help. The longest bound in the table has 16
// digits; a new bound must fit the 32 characters as well.
std::string showNumber(double d) {
  char buf[32];
  const auto r = toChars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

// Refusals and the help text both take their range from here, so the two quote the same bounds.
std::string rangeText(const OptionSpec& o) {
  return showNumber(o.lo) + " to " + showNumber(o.hi);
}

// A whole word that is a whole number: "12abc", "" and "1.5" are not.
bool wholeNumber(std::string_view s, long long& v) {
  // from_chars stops at the first character it cannot use, so the end pointer shows whether the
  // whole word was read: "12abc" stops at "a" and fails. By then v may already hold 12, so use v
  // only when the result is true.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Reads `text` as the option's kind; returns the refusal, or empty.
std::string readValue(const OptionSpec& o, const std::string& text, OptionValue& v) {
  // The text is kept for every kind, and the handlers of Text, Choice, File, Dir and Path options
  // read it from here. The numeric fields are filled only after their checks have passed.
  v.text = text;
  const std::string what = o.name + " expects ";
  switch (o.kind) {
    case ValueKind::None:
      return {};
    case ValueKind::Int: {
      const std::string want = what + "a whole number from " + rangeText(o);
      long long n = 0;
      const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
      // This first reading separates a number too large for long long from a word that is no
      // number. "99999999999999999999" is consumed to its end and reported as out of range, while
      // "12abc" goes on to the test below and is quoted as malformed.
      if (r.ec == std::errc::result_out_of_range && r.ptr == text.data() + text.size())
        return want + ", got " + text + ", which is out of range";
      if (!wholeNumber(text, n)) return want + ", got '" + text + "'";
      // The comparison is made in double, as the bounds are. The largest bound, 9007199254740991,
      // is exact in a double, and so is the next whole number, so the limit does not blur.
      if (static_cast<double>(n) < o.lo || static_cast<double>(n) > o.hi)
        return want + ", got " + text + ", which is out of range";
      v.integer = n;
      return {};
    }
    case ValueKind::Real: {
      const std::string want = what + "a number from " + rangeText(o);
      double d = 0;
      const auto r = fromChars(text.data(), text.data() + text.size(), d);
      // The finite test has to come before the range test: with NaN both range comparisons are
      // false, and it would be accepted.
      if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
          !std::isfinite(d))
        return want + ", got '" + text + "'";
      if (d < o.lo || d > o.hi) return want + ", got " + text + ", which is out of range";
      v.real = d;
      return {};
    }
    case ValueKind::Size: {
      const std::string want = what + "WxH, each a whole number from " + rangeText(o);
      // Splits at the first "x": "1280x720" gives 1280 and 720. "x720" fails on its empty left
      // half, and "1280x720x2" fails because "720x2" is not a whole number.
      const size_t x = text.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !wholeNumber(std::string_view(text).substr(0, x), w) ||
          !wholeNumber(std::string_view(text).substr(x + 1), h))
        return want + ", got '" + text + "'";
      // Checked while still long long, so the casts to int below cannot cut a value short.
      if (w < o.lo || w > o.hi || h < o.lo || h > o.hi)
        return want + ", got " + text + ", which is out of range";
      v.width = static_cast<int>(w);
      v.height = static_cast<int>(h);
      return {};
    }
    case ValueKind::Choice:
      // The match is exact and case-sensitive: "ON" is refused, and the message lists "on, off".
      if (std::find(o.choices.begin(), o.choices.end(), text) == o.choices.end()) {
        std::string list;
        for (const auto& c : o.choices) list += (list.empty() ? "" : ", ") + c;
        return what + "one of " + list + ", got '" + text + "'";
      }
      return {};
    // Nothing on disk is looked at for a Path, which may not exist yet; handlers add whatever
    // tests their own option needs.
    case ValueKind::Text:
    case ValueKind::Path:
      if (text.empty()) return o.name + " needs a non-empty " + o.valueName;
      return {};
    case ValueKind::File: {
      if (text.empty()) return o.name + " needs a non-empty " + o.valueName;
      std::error_code ec;
      // One query serves the three tests below. A folder is tested before the regular-file test,
      // which it would also fail, so that it gets the more exact message.
      const auto st = fs::status(text, ec);
      if (!fs::exists(st)) return o.name + ": '" + text + "' does not exist";
      if (fs::is_directory(st)) return o.name + ": '" + text + "' is a folder, not a file";
      if (!fs::is_regular_file(st)) return o.name + ": '" + text + "' is not a regular file";
      // Opening the file is the test of read access; the temporary stream closes again at once.
      if (!std::ifstream(text)) return o.name + ": '" + text + "' cannot be read";
      return {};
    }
    case ValueKind::Dir: {
      if (text.empty()) return o.name + " needs a non-empty " + o.valueName;
      std::error_code ec;
      if (!fs::is_directory(text, ec)) return o.name + ": '" + text + "' is not a folder";
      return {};
    }
  }
  // Each kind returns inside the switch. A new kind needs its own case there, or its value would
  // reach this line and be accepted unchecked.
  return {};
}

// Options that make sense only together with, or never together with, another.
std::string crossCheck(const LaunchOptions& o) {
  // Walks the table, not the command line, so with several unusable window options the first in
  // table order is the one named.
  for (const auto& spec : commandLineOptions()) {
    if (!spec.window || !o.has(spec.name)) continue;
#ifndef STEELWAY_HAS_DESKTOP
    // In a build without the desktop front end this return is unconditional, so a window option is
    // refused whether or not --headless is given.
    return spec.name + " needs the window, and this build has no desktop front end";
#endif
    if (o.headless) return spec.name + " needs a window and cannot be used with --headless";
  }
  // "--screenshot a.png --frames 60" passes; --frames alone, or with a --script added, does not.
  if (o.has("--frames") && (!o.has("--screenshot") || o.has("--script")))
    return "--frames counts the frames before a --screenshot (a --script decides that itself)";
  if (o.has("--bench-start"))
    for (const std::string other : {"--bench-frames", "--screenshot", "--script", "--replay"})
      if (o.has(other))
        return "--bench-start ends the run at its first game frame: it takes no " + other;
  if (o.has("--replay") && (o.has("--script") || o.has("--autopilot") || o.has("--record")))
    return "--replay plays the record's own inputs: it takes no --script, --autopilot or --record";
  // Looks at the flag as typed. play() may later fall back to headless for want of a display, but
  // that comes after this check, so --seconds needs an explicit --headless even there.
  if (o.has("--seconds") && !o.headless) return "--seconds limits a --headless run";
  if (o.has("--seconds") && o.has("--script"))
    return "--seconds cannot be used with --script: the script decides how long the run is";
  return {};
}

}  // namespace

// Reads from left to right and stops at the first mistake. The options are then only partly
// filled, so a caller must look at error before using them.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine out;
  LaunchOptions& o = out.options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only words starting with "--" are split, and at the first "=", so "--scene=a=b" gives the
    // value "a=b". The optional keeps "--scene=", an empty value that readValue refuses, apart
    // from "--scene" with no value attached.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const OptionSpec* spec = findOption(name);
    // There are no positional arguments, so a stray word ends up here as well.
    if (!spec) {
      out.error = "unknown option '" + name + "'";
      return out;
    }
    // Compares table names, so "-h --help" counts as a repeat.
    if (o.has(spec->name)) {
      out.error = spec->name + " is given twice";
      return out;
    }
    OptionValue value;
    if (spec->kind == ValueKind::None) {
      // Even "--headless=" is refused, since the optional is set although its text is empty.
      if (inlineValue) {
        out.error = spec->name + " takes no value";
        return out;
      }
    } else {
      std::string text;
      // An attached value wins over the next word. The next word is taken unless it starts with
      // "--", so "--script --headless" reports a missing value instead of a file called
      // "--headless". A value that really begins with "--" has to be attached with "=". "-5" is
      // taken and left to the range check.
      if (inlineValue) {
        text = *inlineValue;
      } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        // Advancing i consumes the value, so the loop does not read it again as an option.
        text = args[++i];
      } else {
        out.error = spec->name + " needs a value: " + spec->name + " " + spec->valueName;
        return out;
      }
      if (std::string why = readValue(*spec, text, value); !why.empty()) {
        out.error = why;
        return out;
      }
    }
    try {
      spec->apply(o, value);
    } catch (const OptionRefused& e) {
      // Handlers leave the option out of their message, so its name is added here.
      out.error = spec->name + ": " + e.what();
      return out;
    }
    // Recorded only once the handler has accepted the value. crossCheck and the repeat test above
    // both rely on this list.
    o.given.push_back(spec->name);
  }
  // An option that replaces play makes the pairing rules pointless, so "--help --frames 5" still
  // prints the help. Each value has been checked on its own by then. With several such options the
  // last one given is run.
  if (!o.instead) out.error = crossCheck(o);
  return out;
}

std::string helpText() {
  std::string out = "usage: steelway [options]\n";
  for (const auto& o : commandLineOptions()) {
    std::string left = "  " + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
    // Pads the left column to 24 characters, so "  --seed N", 10 long, gains 14 spaces. resize
    // would cut a longer entry, hence the test; such an entry would just push its help text to the
    // right.
    if (left.size() < 24) left.resize(24, ' ');
    std::string help = o.help;
    // Ranges are appended from the table and need not be repeated in a help string: --frames gains
    // " (N from 1 to 1000000)".
    if (o.kind == ValueKind::Int || o.kind == ValueKind::Real)
      help += " (" + o.valueName + " from " + rangeText(o) + ")";
    if (o.kind == ValueKind::Size) help += " (W and H from " + rangeText(o) + ")";
    if (o.kind == ValueKind::Choice) {
      std::string list;
      for (const auto& c : o.choices) list += (list.empty() ? "" : "|") + c;
      help += " (" + list + ")";
    }
    out += left + " " + help + "\n";
  }
  return out;
}

std::string versionText() {
  // play() takes everything after the first space as the game version that records are checked
  // against, so the program name must stay one word followed by one space.
  return "steelway " STEELWAY_VERSION;
}

}  // namespace sw
