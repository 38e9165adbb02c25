// The automation script player: one command a line, first failure reported with its line.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// What a script may do besides playing: how many frames it may run, whether it may write files.
struct ScriptLimits {
  long maxFrames = -1;     ///< frames the whole script may run; -1: no limit
  bool writeFiles = true;  ///< `dump FILE` may write a file
};

/// The longest `wait` a script may ask for, in game seconds (a little over a day).
inline constexpr double kMaxScriptWaitSeconds = 100000;
/// The most frames one `frames` line may ask for.
inline constexpr long long kMaxScriptFrames = 10'000'000;

/// A script word read as a finite number inside [lo, hi]; throws std::invalid_argument naming
/// `what` and the range otherwise.
double scriptNumber(const std::string& word, const std::string& what, double lo, double hi);
/// A script word read as a whole number inside [lo, hi]; throws std::invalid_argument otherwise.
long long scriptInt(const std::string& word, const std::string& what, long long lo, long long hi);

/// A failed script line: what was expected and what was found.
struct ScriptFailure {
  int line = 0;
  std::string message;
};

/// Plays automation scripts, one command a line. A REF names one thing the same way in every
/// command (below); a REF that names nothing fails its line at once.
///   print field REF | expect field REF VALUE | set REF VALUE   a field's value
///   expect REF active|inactive | wait-until REF active|inactive SECONDS   an object's state
///   expect-missing /Path                                     no object there (the one way)
///   click|press|release REF, slider REF V, expect text REF T, expect-color REF RRGGBB
///   print focus | expect focus /Path|none                    the keys' focus in a window
///   print key NAME    what the key would act on if pressed now (script_commands.h: keyAnswer)
///   key NAME [down|up]   a key or pad button through the key table (content/input_map.json), as
///                        a player's: NAME as src/platform/ui/key_names.cpp lists them ("W",
///                        "Return", "Shift+Tab", "pad:a", "pad:lefttrigger"); both edges unless
///                        one is named, held slider steps repeat while the script waits
class ScriptRunner {
 public:
  /// A game-level command; returns an error message, or empty on success.
  using Command = std::function<std::string(ScriptRunner&, const std::vector<std::string>& args)>;

  explicit ScriptRunner(Engine& engine) : engine_(engine) {}

  /// Plays a script file; nullopt when every line passed.
  std::optional<ScriptFailure> runFile(const std::filesystem::path& file);
  /// Plays script text (tests); `name` appears in messages.
  std::optional<ScriptFailure> runText(const std::string& text, const std::string& name = "script");
  /// Runs one line; returns an error message or empty.
  std::string runLine(const std::string& line);

  /// Commands added by the game (select, store, autopilot); they win over built-in ones.
  static void registerCommand(const std::string& name, Command c);
  /// How the game types its stored keys: true for float keys. Unknown keys read as int.
  static std::function<bool(const std::string& key)> isFloatKey;
  /// When set, store commands refuse keys it does not know (a typo would otherwise pass unseen).
  static std::function<bool(const std::string& key)> isKnownKey;

  Engine& engine() { return engine_; }
  /// Advances the given number of frames; throws std::runtime_error once the limits' frame
  /// budget is spent.
  void frames(int n);
  /// The frames a `wait SECONDS` or `frames N` line asks for; throws std::invalid_argument
  /// naming the command when the number is missing, malformed or out of range.
  static int framesOf(const std::vector<std::string>& words);
  /// What this script may do; the fuzzer narrows it.
  ScriptLimits limits;
  /// A REF means the same in every command: "/Path" (an object), "Type.field[index]" (a field of
  /// the first live Type, or a static) or "/Path:Type.field[index]" (a field of that object's Type;
  /// "Transform" gives position, localPosition, rotation, localRotation and scale).
  /// Resolves a REF to an object (a field must name one), or explains why not.
  SceneObject* resolveRef(const std::string& ref, std::string& error);
  /// Reads the field a REF names as JSON.
  std::optional<json> readField(const std::string& spec, std::string& error);
  /// Writes the field a REF names from JSON text.
  std::string writeField(const std::string& spec, const std::string& value);
  /// The JSON dump of the loaded scenes.
  json dump();
  std::vector<std::string>& output() { return output_; }
  /// print lines also go to standard output (off where the caller answers with them itself).
  bool echo = true;

 private:
  std::string runCommand(const std::vector<std::string>& words);
  Engine& engine_;
  std::vector<std::string> output_;
  long framesRun_ = 0;
};

/// Answers one line that only looks ("print ..." or "expect ...") against the live game: what it
/// printed (lines joined by newlines; empty for an expectation that held) or "FAILED <why>".
/// Lines that would act are refused, so a game played by a person or by real input is read,
/// never driven.
std::string answerQuery(Engine& engine, const std::string& line);

/// Splits a script line into words; double-quoted words may hold spaces and \" escapes.
std::vector<std::string> tokenizeScriptLine(const std::string& line);

}  // namespace sw
