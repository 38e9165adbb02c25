// The key table: keys and pad buttons, by name, mapped onto the scene's own controls
// (content/input_map.json). Front ends and scripts hand it names; it never sees a device event.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

class UiLayout;

/// What one key does. Targets are tried in order, the first that resolves wins: an object path
/// ("/Canvas/HUD/Brake"), a reference field ("CustomTrainController.speedSlider"), "@Type" (the
/// object of the first live component of that type) or "~Type.Op" (the shown control whose
/// press or click calls that operation).
struct InputBinding {
  std::string id;  ///< the action's name for rebinding ("throttle_up"); empty: not rebindable
  std::string group = "drive";    ///< "drive" or "menu"; a key may serve one action of each
  std::vector<std::string> keys;  ///< key and pad names as src/platform/ui/key_names.cpp lists them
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

/// The key table of one engine (a service) and its held keys. Of the rows a key appears in, the
/// first that applies now acts: a row applies when its target is shown and not covered by a panel
/// over it (the driving rows in a level), or for focus rows when the open panel has focus (menus
/// and panels). Rows with an id are the rebindable actions of the engine's KeyBindings and take
/// the player's keys from it. Each row's targets are looked up once per scene (at its first use
/// after a load), not per key.
class InputMap : public System {
 public:
  explicit InputMap(Engine& engine) : engine_(engine) {}

  /// Reads a table and gives its rebindable rows to the engine's KeyBindings; throws
  /// std::runtime_error naming the file and the JSON path of every bad entry.
  void load(const json& table, const std::string& fileForErrors);
  void loadFile(const std::filesystem::path& file);
  /// Every problem of a table, one "file: /json/path: message" each (empty for a good table).
  /// Needs the component types registered (a call names an operation).
  static std::vector<std::string> problems(const json& table, const std::string& fileForErrors);
  /// True once a table was loaded.
  bool loaded() const { return loaded_; }

  /// A key or pad button ("W", "Shift+Tab", "pad:a") went down: the row that applies now acts
  /// (a pending rebinding capture takes it first). True when the table knows the name.
  bool press(std::string_view key);
  /// The key went up: what it holds lets go. True when the table knows the name.
  bool release(std::string_view key);
  /// The system's repeat of a held key: true when the table knows it (rows repeat themselves).
  bool repeat(std::string_view key);
  /// A stick or trigger ("pad:lefty", "pad:lefttrigger") at `value` in -1..1: the analogue rows
  /// when switched on, else past half travel it presses as a button. True when it was used.
  bool moveAxis(std::string_view axis, float value);
  /// Repeats held slider steps and moves sliders held by a stick; once per game frame.
  void frame(double dt);
  /// Releases held bindings (focus lost, scene changed) as if their keys went up.
  void releaseAll();
  /// The layout keys see, as the pointer sees it (controls under a panel are out of reach); null
  /// lets every shown target answer.
  void setLayout(const UiLayout* layout) { layout_ = layout; }
  const UiLayout* layout() const { return layout_; }
  /// Switches the gamepad's analogue rows of a kind ("throttle", "brake") on or off.
  void setAnalog(const std::string& kind, bool on);
  const std::vector<InputBinding>& bindings() const { return bindings_; }
  /// Overlay lines, one a binding with help: "keys\twhat it does[\tpad buttons]".
  std::vector<std::string> helpLines() const;
  /// The row a key press would act through now, or nullptr when nothing here answers to it.
  const InputBinding* answering(std::string_view key);
  /// The control a binding would act on now (for "call", the object of the component it calls),
  /// refused ones included when nothing better is there; nullptr when none of its targets is
  /// loaded.
  SceneObject* resolveTarget(const InputBinding& b);

  /// A new scene: its targets are looked up again at their next use.
  void sceneSwapping() override { resolved_ = false; }

 private:
  struct Held {
    size_t binding;
    std::string key;
    Ref<SceneObject> target;
    double untilRepeat = 0;
    float axis = 0;  // slider_axis: the stick's deflection
  };
  /// One thing a target spelling may stand for: an object, with the component that makes it a
  /// candidate (for "@Type", "Type.field" and calls; unset for paths and controls).
  struct Candidate {
    Ref<SceneObject> object;
    Ref<Behaviour> holder;
  };
  /// A target spelling's candidates in scene order: the first that is live now stands for it.
  struct Target {
    char kind = '/';  // '/', '~', '@', '.' (a reference field) or 'c' (a call's component)
    std::vector<Candidate> candidates;
  };
  bool applies(size_t i);
  int choose(std::string_view key);
  void act(size_t i, std::string_view key);
  bool keyDown(std::string_view key);
  bool keyUp(std::string_view key);
  void letGo(std::string_view key);
  bool handleAxis(std::string_view key, float v);
  bool knows(std::string_view key, bool axisRowsToo) const;
  void sync();
  void resolveAll();
  SceneObject* live(const Target& t) const;
  SceneObject* resolve(size_t i);
  void stepSlider(SceneObject& o, float step);
  Engine& engine_;
  std::vector<InputBinding> bindings_;
  std::vector<std::vector<Target>> targets_;  // per binding: its targets, then (calls) the op's
  std::vector<Held> held_;
  std::vector<std::string> warned_;
  std::vector<std::string> analogOn_;
  std::vector<std::string> triggersDown_;  // triggers past half travel, pressed as buttons
  const UiLayout* layout_ = nullptr;
  int seenVersion_ = -1;
  bool resolved_ = false;
  bool loaded_ = false;
};

}  // namespace sw
