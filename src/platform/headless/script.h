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

/// A failed script line: what was expected and what was found.
struct ScriptFailure {
  int line = 0;
  std::string message;
};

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
  /// Advances the given number of frames.
  void frames(int n);
  /// Resolves a REF (object path or Type.field[index]) to an object, or explains why not.
  SceneObject* resolveRef(const std::string& ref, std::string& error);
  /// Reads Type.field (a live component's field or a static) as JSON.
  std::optional<json> readField(const std::string& spec, std::string& error);
  /// Writes Type.field from JSON text.
  std::string writeField(const std::string& spec, const std::string& value);
  /// The JSON dump of the loaded scenes.
  json dump();
  std::vector<std::string>& output() { return output_; }

 private:
  Engine& engine_;
  std::vector<std::string> output_;
};

/// Splits a script line into words; double-quoted words may hold spaces and \" escapes.
std::vector<std::string> tokenizeScriptLine(const std::string& line);

}  // namespace sw
