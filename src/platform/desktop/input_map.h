// Keys and gamepad buttons mapped onto the scene's own controls, read from content/input_map.json.
#pragma once
#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// What one key does. Targets are tried in order, the first that resolves wins: an object path
/// ("/Canvas/HUD/Brake"), a reference field ("CustomTrainController.speedSlider") or "@Type"
/// (the object of the first live component of that type).
struct InputBinding {
  std::vector<std::string>
      keys;            ///< SDL key names ("W", "Up", "Space") or "pad:" buttons ("pad:a")
  std::string action;  ///< "click", "hold", "slider_step", "slider_set" or "call"
  std::vector<std::string> targets;
  float step = 0.1f;     ///< slider_step: share of the slider's range per press
  float value = 0;       ///< slider_set: the value
  float repeat = 0.12f;  ///< slider_step: seconds between repeats while held (0: none)
  std::string op;        ///< call: "Type.Op" on the first live component of Type
  std::string help;      ///< what the help overlay says
};

/// The key table and its held state. Handles synthetic SDL events as well as real ones, so it can
/// be driven without a window.
class InputMap {
 public:
  /// Reads a table; throws std::runtime_error naming the file and the entry on bad data.
  void load(const json& data, const std::string& fileForErrors);
  void loadFile(const std::filesystem::path& file);
  /// Handles a key or gamepad event; true when it matched a binding.
  bool handle(const SDL_Event& e, Engine& engine);
  /// Repeats held slider steps; once per game frame.
  void frame(Engine& engine, double dt);
  /// Releases held bindings (focus lost, scene changed) as if their keys went up.
  void releaseAll(Engine& engine);
  const std::vector<InputBinding>& bindings() const { return bindings_; }
  /// Overlay lines, one a binding with help: "keys\twhat it does[\tpad buttons]".
  std::vector<std::string> helpLines() const;
  /// The control a binding would act on now (for "call", the object of the component it calls),
  /// refused ones included when nothing better is there; nullptr when none of its targets is
  /// loaded.
  SceneObject* resolveTarget(const InputBinding& b, Engine& engine);

 private:
  struct Held {
    size_t binding;
    std::string key;
    Ref<SceneObject> target;
    double untilRepeat = 0;
  };
  int find(const std::string& key) const;
  void press(size_t i, const std::string& key, Engine& engine);
  void release(const std::string& key, Engine& engine);
  SceneObject* resolve(const InputBinding& b, Engine& engine);
  void stepSlider(SceneObject& o, float step);
  std::vector<InputBinding> bindings_;
  std::vector<Held> held_;
  std::vector<std::string> warned_;
};

/// The binding key name of a key or controller event ("W", "pad:a"), empty for other events.
std::string inputKeyName(const SDL_Event& e);

}  // namespace sw
