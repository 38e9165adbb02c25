// Keys and gamepad buttons mapped onto the scene's own controls, read from content/input_map.json.
#pragma once
#include <SDL.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

class KeyBindings;
class UiLayout;

/// What one key does. Targets are tried in order, the first that resolves wins: an object path
/// ("/Canvas/HUD/Brake"), a reference field ("CustomTrainController.speedSlider"), "@Type" (the
/// object of the first live component of that type) or "~Type.Op" (the shown control whose
/// press or click calls that operation).
struct InputBinding {
  std::string id;  ///< the action's name for rebinding ("throttle_up"); empty: not rebindable
  std::string group = "drive";  ///< "drive" or "menu"; a key may serve one action of each
  std::vector<std::string>
      keys;            ///< SDL key names ("W", "Up", "Space") or "pad:" buttons ("pad:a")
  std::string action;  ///< "click", "hold", "slider_step", "slider_set", "call", "focus",
                       ///< "confirm", "slider_axis" or "hold_axis"
  std::vector<std::string> targets;
  float step = 0.1f;     ///< slider_step: share of the slider's range per press
  float value = 0;       ///< slider_set: the value
  float repeat = 0.12f;  ///< slider_step: seconds between repeats while held (0: none)
  std::string op;        ///< call: "Type.Op" on the first live component of Type
  std::string dir;       ///< focus: up, down, left, right, next or previous
  float rate = 1;        ///< slider_axis: share of the range per second at full deflection
  float strength = 3;    ///< hold_axis: the strength fields' value at full travel
  std::vector<std::string> fields;  ///< hold_axis: "Type.field" set by the travel, 1 at rest
  std::string analog;  ///< axis rows: the gamepad setting that switches them on (throttle, brake)
  std::string help;    ///< what the help overlay says
  std::string label;   ///< what the settings panel calls the action
};

/// The key table and its held state. Handles synthetic SDL events as well as real ones, so it can
/// be driven without a window. Of the rows a key appears in, the first that applies now acts: a
/// row applies when its target is shown and not covered by a panel over it (the driving rows in
/// a level), or for focus rows when the open panel has focus (menus and panels). Rows with an id
/// take the player's keys from the engine's KeyBindings.
class InputMap {
 public:
  /// Reads a table; throws std::runtime_error naming the file and the entry on bad data.
  void load(const json& data, const std::string& fileForErrors);
  void loadFile(const std::filesystem::path& file);
  /// Handles a key or gamepad event; true when it matched a binding.
  bool handle(const SDL_Event& e, Engine& engine);
  /// Repeats held slider steps and moves sliders held by a stick; once per game frame.
  void frame(Engine& engine, double dt);
  /// Releases held bindings (focus lost, scene changed) as if their keys went up.
  void releaseAll(Engine& engine);
  /// The layout keys see, as the pointer sees it (controls under a panel are out of reach).
  void setLayout(const UiLayout* layout) { layout_ = layout; }
  /// Switches the gamepad's analogue rows of a kind ("throttle", "brake") on or off.
  void setAnalog(const std::string& kind, bool on);
  const std::vector<InputBinding>& bindings() const { return bindings_; }
  /// Overlay lines, one a binding with help: "keys\twhat it does[\tpad buttons]".
  std::vector<std::string> helpLines() const;
  /// The row a key press would act through now, or nullptr when nothing here answers to it.
  const InputBinding* answering(const std::string& key, Engine& engine);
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
    float axis = 0;  // slider_axis: the stick's deflection
  };
  bool applies(size_t i, Engine& engine);
  int choose(const std::string& key, Engine& engine);
  void press(size_t i, const std::string& key, Engine& engine);
  void release(const std::string& key, Engine& engine);
  bool handleAxis(const std::string& key, float v, Engine& engine);
  void sync(Engine& engine);
  SceneObject* resolve(const InputBinding& b, Engine& engine);
  void stepSlider(SceneObject& o, float step);
  std::vector<InputBinding> bindings_;
  std::vector<Held> held_;
  std::vector<std::string> warned_;
  std::vector<std::string> analogOn_;
  const UiLayout* layout_ = nullptr;
  int seenVersion_ = -1;
};

/// The binding key name of a key or controller event ("W", "Shift+Tab", "pad:a"), empty for other
/// events.
std::string inputKeyName(const SDL_Event& e);

}  // namespace sw
