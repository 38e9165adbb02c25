// The key table: keys and pad buttons press, hold and step the same controls a finger would, and
// move the focus through menus and panels.
#include "platform/desktop/input_map.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/engine/json_read.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_tap.h"
#include "platform/ui/key_bindings.h"
#include "platform/ui/key_names.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_focus.h"

namespace sw {
namespace {
// A pad trigger's brake strength is the player's input: recorded, and held off while a replay
// is watched.
void writeHeldField(Engine& engine, const std::string& field, float value) {
  if (!InputTap::admits(nullptr)) return;
  // Written as its word, so a replay of the record writes exactly what was played.
  const std::string word = floatWord(value);
  // Recorded before the write and as the same word that is parsed next, so the record and the live
  // field cannot differ by rounding.
  InputTap::observe("field", {field, word});
  if (const std::string why = writeLiveField(engine, field, parseJson(word, "(input)"));
      !why.empty())
    log::warn("input: " + field + ": " + why);
}

bool sameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for a negative char, which a non-ASCII
           // key name can contain.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "~Type.Op": the control whose press, release or click calls that operation.
bool callsOp(const Event& e, const std::string& spec) {
  for (const Binding& b : e.calls) {
    if (b.op == spec) return true;
    // Matches a binding that stores its component and operation apart: the two names are joined as
    // "Type.Op" and compared with the whole spec. A component that is gone gives null and is
    // passed over.
    if (Behaviour* c = b.component.get(); c && b.info && c->typeName() + "." + b.info->name == spec)
      return true;
  }
  return false;
}

SceneObject* controlCalling(Engine& engine, const std::string& spec) {
  SceneObject* found = nullptr;
  engine.walk([&](SceneObject& o) {
    // The callback cannot stop the walk, so once a control is found the remaining objects are
    // skipped here and the first match stands. Inactive objects don't count, which lets two panels
    // carry a control for the same operation while one of them is hidden.
    if (found || !o.activeInHierarchy()) return;
    if (auto* p = o.get<PointerEvents>();
        p && (callsOp(p->pointerDown, spec) || callsOp(p->pointerClick, spec)))
      found = &o;
    else if (auto* b = o.get<Button>(); b && callsOp(b->onClick, spec))
      found = &o;
  });
  return found;
}

// Pad triggers act as buttons past half travel, with hysteresis so they never chatter.
std::vector<std::string>& triggersDown() {
  // Holds the names of the axes now counted as pressed. It has to outlive a single event, because
  // handle() compares each new axis value with the state left by the last one; releaseAll()
  // empties it.
  static std::vector<std::string> v;
  return v;
}

bool isAxisAction(const std::string& a) {
  return a == "slider_axis" || a == "hold_axis";
}

FocusMove focusMove(const std::string& dir) {
  if (dir == "up") return FocusMove::Up;
  if (dir == "down") return FocusMove::Down;
  if (dir == "left") return FocusMove::Left;
  if (dir == "right") return FocusMove::Right;
  if (dir == "previous") return FocusMove::Previous;
  // load() admits six words for "dir", so "next" is the one that gets this far.
  return FocusMove::Next;
}

// Stick and trigger travel below this reads as rest.
constexpr float kDeadZone = 0.15f;
}  // namespace

// Gives the name under which the table lists a key, with "pad:" before buttons and axes so that
// pad "a" and keyboard "A" stay apart. An empty result means the event has no name here, and
// handle() then leaves it to others.
std::string inputKeyName(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Shift+Tab walks the focus backwards; it is the one chord the table knows.
      if (e.key.keysym.sym == SDLK_TAB && (e.key.keysym.mod & KMOD_SHIFT)) return "Shift+Tab";
      return SDL_GetKeyName(e.key.keysym.sym);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* n = SDL_GameControllerGetStringForButton(
          static_cast<SDL_GameControllerButton>(e.cbutton.button));
      return n ? std::string("pad:") + n : std::string();
    }
    case SDL_CONTROLLERAXISMOTION: {
      const char* n =
          SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
      return n ? std::string("pad:") + n : std::string();
    }
    default:
      return {};
  }
}

void InputMap::load(const json& data, const std::string& file) {
  auto fail = [&](const std::string& where, const std::string& msg) {
    // Throwing is what ends a failed check: the code after each fail() relies on it, such as the
    // use of d once the type lookup has been tested.
    throw std::runtime_error(file + ": " + where + ": " + msg);
  };
  if (!data.is_object() || !data.contains("bindings") || !data["bindings"].is_array())
    fail("/", "expected an object with a \"bindings\" array");
  // Bindings gather in a local list and replace bindings_ only after the last one has passed, so a
  // bad table throws and leaves the earlier one in force.
  std::vector<InputBinding> out;
  const json& arr = data["bindings"];
  for (size_t i = 0; i < arr.size(); ++i) {
    const std::string jp = "/bindings/" + std::to_string(i);
    const json& e = arr[i];
    if (!e.is_object()) fail(jp, "expected an object");
    InputBinding b;
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      const json& v = it.value();
      // Accepts "keys": "F" as well as "keys": ["F", "G"]; a lone string becomes a list of one. An
      // empty array passes here, and is caught for keys further down.
      auto strings = [&](std::vector<std::string>& dst) {
        if (v.is_string())
          dst = {v.get<std::string>()};
        else if (v.is_array() &&
                 std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_string(); }))
          dst = v.get<std::vector<std::string>>();
        else
          fail(jp + "/" + k, "expected a string or an array of strings");
      };
      auto number = [&](float& dst) {
        if (!v.is_number()) fail(jp + "/" + k, "expected a number");
        dst = v.get<float>();
      };
      auto text = [&](std::string& dst) {
        if (!v.is_string()) fail(jp + "/" + k, "expected a string");
        dst = v.get<std::string>();
      };
      if (k == "keys")
        strings(b.keys);
      else if (k == "target")
        strings(b.targets);
      else if (k == "fields")
        strings(b.fields);
      else if (k == "action")
        text(b.action);
      else if (k == "op")
        text(b.op);
      else if (k == "help")
        text(b.help);
      else if (k == "label")
        text(b.label);
      else if (k == "id")
        text(b.id);
      else if (k == "group")
        text(b.group);
      else if (k == "dir")
        text(b.dir);
      else if (k == "analog")
        text(b.analog);
      else if (k == "step")
        number(b.step);
      else if (k == "value")
        number(b.value);
      else if (k == "repeat")
        number(b.repeat);
      else if (k == "rate")
        number(b.rate);
      else if (k == "strength")
        number(b.strength);
      else
        fail(jp + "/" + k, "unknown field '" + k + "'");
    }
    if (b.keys.empty()) fail(jp + "/keys", "a binding needs at least one key");
    for (const auto& key : b.keys) {
      if (key.rfind("pad:", 0) == 0) {
        const std::string n = key.substr(4);
        // A pad name may be a button or an axis, since triggers can serve as both; it is refused
        // only if SDL knows it as neither.
        if (SDL_GameControllerGetButtonFromString(n.c_str()) == SDL_CONTROLLER_BUTTON_INVALID &&
            SDL_GameControllerGetAxisFromString(n.c_str()) == SDL_CONTROLLER_AXIS_INVALID)
          fail(jp + "/keys", "unknown gamepad button '" + n + "'");
      } else if (key != "Shift+Tab" && SDL_GetKeyFromName(key.c_str()) == SDLK_UNKNOWN) {
        fail(jp + "/keys", "unknown key '" + key + "'");
      }
    }
    static const char* kActions[] = {"click", "hold",    "slider_step", "slider_set", "call",
                                     "focus", "confirm", "slider_axis", "hold_axis"};
    if (std::none_of(std::begin(kActions), std::end(kActions),
                     [&](const char* a) { return b.action == a; }))
      fail(jp + "/action", "unknown action '" + b.action +
                               "' (click, hold, slider_step, slider_set, call, focus, confirm, "
                               "slider_axis, hold_axis)");
    if (b.group != "drive" && b.group != "menu")
      fail(jp + "/group", "unknown group '" + b.group + "' (drive, menu)");
    // A call is checked against the type registry at load, so a misspelt name stops the load
    // instead of giving a key that does nothing. The split is at the first dot: "Door.Open" looks
    // up type "Door", then operation "Open".
    if (b.action == "call") {
      if (b.op.find('.') == std::string::npos) fail(jp + "/op", "a call needs \"op\": \"Type.Op\"");
      const TypeDesc* d = registry().find(b.op.substr(0, b.op.find('.')));
      if (!d) fail(jp + "/op", "unknown component type in '" + b.op + "'");
      if (!d->op(b.op.substr(b.op.find('.') + 1))) fail(jp + "/op", "no operation '" + b.op + "'");
    } else if (b.action == "focus") {
      static const char* kDirs[] = {"up", "down", "left", "right", "next", "previous"};
      if (std::none_of(std::begin(kDirs), std::end(kDirs),
                       [&](const char* d) { return b.dir == d; }))
        fail(jp + "/dir", "a focus binding needs \"dir\": up, down, left, right, next or previous");
    } else if (b.action != "confirm" && b.targets.empty()) {
      fail(jp + "/target", "a " + b.action + " binding needs a target");
    }
    if (isAxisAction(b.action) && b.analog.empty())
      fail(jp + "/analog", "an axis binding names the gamepad setting that switches it on");
    // sync() finds a binding's replacement keys by its id, so two bindings may not share one.
    // Bindings without an id are exempt and keep the keys of the table.
    for (const InputBinding& o : out)
      if (!b.id.empty() && o.id == b.id) fail(jp + "/id", "a second binding named '" + b.id + "'");
    out.push_back(std::move(b));
  }
  bindings_ = std::move(out);
  // Forgets which KeyBindings version was applied, since the new table holds its own default keys
  // and sync() has to lay the player's choices over them again.
  seenVersion_ = -1;
}

void InputMap::loadFile(const std::filesystem::path& file) {
  load(readJsonFile(file, "key table " + file.string()), file.string());
}

void InputMap::setAnalog(const std::string& kind, bool on) {
  // Erasing first keeps at most one entry for a kind, however often it is switched on.
  std::erase(analogOn_, kind);
  if (on) analogOn_.push_back(kind);
}

// Brings in the keys held by the KeyBindings service. The version test makes this cheap enough to
// run on each named event. A known id has its whole key list replaced, keyboard keys first and
// then pad names; an unknown id leaves the binding as it was.
void InputMap::sync(Engine& engine) {
  const KeyBindings* kb = engine.findService<KeyBindings>();
  if (!kb || kb->version() == seenVersion_) return;
  seenVersion_ = kb->version();
  for (InputBinding& b : bindings_) {
    if (b.id.empty() || !kb->find(b.id)) continue;
    std::vector<std::string> keys = kb->keysOf(b.id);
    for (auto& p : kb->padsOf(b.id)) keys.push_back(p);
    b.keys = std::move(keys);
  }
}

// Tries the targets in order and returns the first that would accept a pointer. If all those found
// refuse, the first of them is returned instead of null, so callers must still test pointerRefusal
// before sending anything. The first character picks the lookup: "/" a path, "~" a control calling
// an operation, "@" a component type, otherwise a reference.
SceneObject* InputMap::resolve(const InputBinding& b, Engine& engine) {
  SceneObject* firstFound = nullptr;
  for (const std::string& t : b.targets) {
    SceneObject* o = nullptr;
    if (t.empty()) continue;
    if (t[0] == '/') {
      o = engine.findObject(t);
    } else if (t[0] == '~') {
      o = controlCalling(engine, t.substr(1));
    } else if (t[0] == '@') {
      if (const TypeDesc* d = registry().find(t.substr(1)))
        if (Behaviour* c = engine.findFirst(*d)) o = &c->object();
    } else {
      std::string err;
      o = referencedObject(engine, t, err);
    }
    if (!o) continue;
    if (pointerRefusal(*o).empty()) return o;
    if (!firstFound) firstFound = o;
  }
  return firstFound;
}

// A call binding names a component in "op" and needs no targets, so the object carrying the first
// such component stands in for the target.
SceneObject* InputMap::resolveTarget(const InputBinding& b, Engine& engine) {
  if (b.action != "call") return resolve(b, engine);
  const TypeDesc* d = registry().find(b.op.substr(0, b.op.find('.')));
  Behaviour* c = d ? engine.findFirst(*d) : nullptr;
  return c ? &c->object() : nullptr;
}

// Tells whether binding i can answer at this moment, without sending anything. choose() relies on
// this to pass over a binding whose panel is closed and reach a later one on the same key.
bool InputMap::applies(size_t i, Engine& engine) {
  const InputBinding& b = bindings_[i];
  if (!b.analog.empty() &&
      std::find(analogOn_.begin(), analogOn_.end(), b.analog) == analogOn_.end())
    return false;
  if (b.action == "focus") return !engine.service<UiFocus>().controls().empty();
  if (b.action == "confirm") return engine.service<UiFocus>().focused() != nullptr;
  SceneObject* o = resolveTarget(b, engine);
  if (!o || !o->activeInHierarchy()) return false;
  if (b.action == "call" || !layout_) return true;
  // A control under a panel is out of reach of keys as it is of fingers.
  if (const UiNode* n = layout_->find(o); n && pointerRefusal(*o).empty()) {
    const float x = n->rect.x + n->rect.w / 2, y = n->rect.y + n->rect.h / 2;
    SceneObject* top = PointerRouter::hit(*layout_, x, y);
    // The hit may land on a child, such as a label inside a button, so the parents are searched
    // for the control itself.
    for (SceneObject* p = top; p; p = p->parent())
      if (p == o) return true;
    return false;
  }
  return true;
}

void InputMap::stepSlider(SceneObject& o, float step) {
  Slider* s = o.get<Slider>();
  if (!s || !pointerRefusal(o).empty()) return;
  // The step is a share of the slider's range: 0.1 on a slider from 0 to 50 moves it by 5.
  const float range = s->maxValue - s->minValue, inc = step * range;
  float v = s->value + inc;
  // Steps land on the step grid: ten presses down from full must read exactly 0, not a float
  // crumb above it that still counts as "throttle open" to the drive control.
  if (inc != 0) {
    // Counts whole steps from the minimum. On a 0 to 1 slider stepped by -0.1, a sum of 0.00000001
    // gives k = 0 and snaps to 0. A value set between steps stays there: 0.55 + 0.1 = 0.65 is 0.05
    // from the grid, far more than the 0.0001 allowed.
    const float k = std::round((v - s->minValue) / inc);
    const float grid = s->minValue + k * inc;
    if (std::abs(v - grid) < std::abs(inc) * 1e-3f) v = grid;
  }
  sendSliderValue(o, v);
}

void InputMap::press(size_t i, const std::string& key, Engine& engine) {
  const InputBinding& b = bindings_[i];
  UiFocus& focus = engine.service<UiFocus>();
  if (b.action == "focus") {
    // The first move after pointer use only shows where the focus is.
    if (focus.visible()) focus.move(focusMove(b.dir));
    focus.show();
    return;
  }
  focus.show();
  if (b.action == "confirm") {
    focus.confirm();
    return;
  }
  if (b.action == "call") {
    const size_t dot = b.op.find('.');
    const TypeDesc* d = registry().find(b.op.substr(0, dot));
    const OpInfo* op = d ? d->op(b.op.substr(dot + 1)) : nullptr;
    Behaviour* c = d ? engine.findFirst(*d) : nullptr;
    // The operation runs only if input is admitted, and is recorded just before it runs. A missing
    // component or operation makes the key do nothing.
    if (c && op && InputTap::admits(nullptr)) {
      InputTap::observe("call", {b.op});
      engine.guarded(*c, op->name.c_str(), [&] { callOp(*c, *op, OpArg{}); });
    }
    return;
  }
  SceneObject* o = resolve(b, engine);
  if (!o) return;
  // A refused control ignores the key exactly as it ignores a finger.
  if (!pointerRefusal(*o).empty()) return;
  if (b.action == "click") {
    // The order copies a finger's tap, so handlers on press, release and click all run. Nothing
    // goes into held_, so the later key-up has nothing to end.
    sendPointerDown(*o);
    sendPointerUp(*o);
    sendPointerClick(*o);
  } else if (b.action == "hold") {
    sendPointerDown(*o);
    // The entry keeps the target found now, so the release goes to the control that was pressed
    // even if the binding would resolve to another one by then.
    held_.push_back({i, key, o, 0});
  } else if (b.action == "slider_step") {
    stepSlider(*o, b.step);
    // The first step happens at once; 0.3 is the wait before frame() begins to repeat it.
    held_.push_back({i, key, o, 0.3});
  } else if (b.action == "slider_set") {
    sendSliderValue(*o, b.value);
  }
}

// Ends every hold started by this key, as several bindings can be held under one name. A key that
// holds nothing is ignored.
void InputMap::release(const std::string& key, Engine& engine) {
  for (size_t k = 0; k < held_.size();) {
    if (!sameKey(held_[k].key, key)) {
      ++k;
      continue;
    }
    // Copied and removed before any event goes out, so held_ no longer lists the hold when the
    // control's handlers run. k stays put because the next entry has moved into its place.
    Held h = held_[k];
    held_.erase(held_.begin() + static_cast<long>(k));
    const InputBinding& b = bindings_[h.binding];
    if (b.action == "hold" || b.action == "hold_axis")
      if (SceneObject* o = h.target.get()) sendPointerUp(*o);
    if (b.action == "hold_axis")
      for (const auto& f : b.fields) writeHeldField(engine, f, 1);
  }
}

// Sticks and triggers: a stick moves a slider at a rate while deflected; a trigger holds a brake
// with a strength that follows its travel.
bool InputMap::handleAxis(const std::string& key, float v, Engine& engine) {
  // The first switched-on axis binding for this key settles the matter: each path inside returns
  // true, so later bindings are not tried and handle() does not also treat the axis as a button.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const InputBinding& b = bindings_[i];
    if (!isAxisAction(b.action) ||
        std::find(analogOn_.begin(), analogOn_.end(), b.analog) == analogOn_.end() ||
        std::none_of(b.keys.begin(), b.keys.end(), [&](const auto& k) { return sameKey(k, key); }))
      continue;
    auto held = std::find_if(held_.begin(), held_.end(),
                             [&](const Held& h) { return h.binding == i && sameKey(h.key, key); });
    if (std::abs(v) < kDeadZone) {
      if (held != held_.end()) release(key, engine);
      return true;
    }
    if (held == held_.end()) {
      // Reach and refusal are tested only as the hold begins; further motion of a held axis just
      // updates its value.
      if (!applies(i, engine)) return true;
      SceneObject* o = resolve(b, engine);
      if (!o || !pointerRefusal(*o).empty()) return true;
      if (b.action == "hold_axis") sendPointerDown(*o);
      held_.push_back({i, key, o, 0, v});
      held = held_.end() - 1;
    }
    held->axis = v;
    if (b.action == "hold_axis") {
      // Rescales travel to start from 0 at the edge of the dead zone: a trigger at 0.575 gives
      // (0.575 - 0.15) / 0.85 = 0.5. The floor of 0.05 keeps the written strength above zero while
      // the axis is held.
      const float travel = (std::abs(v) - kDeadZone) / (1 - kDeadZone);
      for (const auto& f : b.fields)
        writeHeldField(engine, f, std::max(0.05f, travel * b.strength));
    }
    return true;
  }
  return false;
}

// Returns true when the event is used up, which includes a bound key that has nothing to act on at
// the moment. Each event is reduced to down, up or neither, and one shared path then handles keys,
// buttons and triggers.
bool InputMap::handle(const SDL_Event& e, Engine& engine) {
  const std::string key = inputKeyName(e);
  if (key.empty()) return false;
  sync(engine);
  bool down = false, up = false;
  if (e.type == SDL_KEYDOWN) {
    if (e.key.repeat) {
      for (const InputBinding& b : bindings_)
        for (const auto& k : b.keys)
          if (sameKey(k, key)) return true;  // the map repeats slider steps itself
      return false;
    }
    down = true;
  } else if (e.type == SDL_KEYUP || e.type == SDL_CONTROLLERBUTTONUP) {
    up = true;
  } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
    down = true;
  } else if (e.type == SDL_CONTROLLERAXISMOTION) {
    // SDL axes reach -32768, which would divide to slightly below -1 without the clamp.
    const float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
    if (!analogOn_.empty() && handleAxis(key, v, engine)) return true;
    auto& t = triggersDown();
    const bool was = std::find(t.begin(), t.end(), key) != t.end();
    // A value must pass 16000 to press and fall below 8000 to release; 12000 in between keeps the
    // present state. Only positive travel presses.
    if (!was && e.caxis.value > 16000) {
      t.push_back(key);
      down = true;
    } else if (was && e.caxis.value < 8000) {
      std::erase(t, key);
      up = true;
    }
  }
  // A key capture in progress gets the press before the table is searched, so a key with no
  // binding can be captured too.
  if (down)
    if (KeyBindings* kb = engine.findService<KeyBindings>(); kb && kb->offerCapture(key))
      return true;
  const bool known = std::any_of(bindings_.begin(), bindings_.end(), [&](const InputBinding& b) {
    return !isAxisAction(b.action) && std::any_of(b.keys.begin(), b.keys.end(),
                                                  [&](const auto& k) { return sameKey(k, key); });
  });
  if (!known) return false;
  // The choice is made before release() below sends its pointer-up, so whatever that changes
  // cannot alter which binding answers this press.
  const int chosen = down ? choose(key, engine) : -1;
  if (down) {
    // A second down without an up (focus games) ends the first hold before starting over.
    release(key, engine);
    if (chosen >= 0) {
      press(static_cast<size_t>(chosen), key, engine);
    } else {
      // One entry for each key and scene name, so pressing a dead key repeatedly logs a single
      // line, and again only in another scene.
      const std::string tag = key + "@" + (engine.activeScene() ? engine.activeScene()->name : "");
      if (std::find(warned_.begin(), warned_.end(), tag) == warned_.end()) {
        warned_.push_back(tag);
        log::info("key " + key + ": nothing here answers to it");
      }
    }
  }
  if (up) release(key, engine);
  return true;
}

// Table order is priority: the first binding that has the key and applies wins. Axis bindings are
// left to handleAxis(). Returns -1 if none answers.
int InputMap::choose(const std::string& key, Engine& engine) {
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const InputBinding& b = bindings_[i];
    if (isAxisAction(b.action) ||
        std::none_of(b.keys.begin(), b.keys.end(), [&](const auto& k) { return sameKey(k, key); }))
      continue;
    if (applies(i, engine)) return static_cast<int>(i);
  }
  return -1;
}

const InputBinding* InputMap::answering(const std::string& key, Engine& engine) {
  sync(engine);
  const int i = choose(key, engine);
  // The pointer leads into bindings_, so it must not be kept across a load().
  return i < 0 ? nullptr : &bindings_[static_cast<size_t>(i)];
}

void InputMap::frame(Engine&, double dt) {
  for (Held& h : held_) {
    const InputBinding& b = bindings_[h.binding];
    if (b.action == "slider_axis") {
      // Stick up reads negative; the throttle goes up with it.
      if (SceneObject* o = h.target.get()) {
        const float travel = (std::abs(h.axis) - kDeadZone) / (1 - kDeadZone);
        // The step is scaled by dt, so speed does not depend on frame rate. At axis -0.575, rate
        // 0.5 and dt 0.02 the travel is 0.5 and the step +0.005 of the range.
        stepSlider(*o, (h.axis < 0 ? 1.0f : -1.0f) * travel * b.rate * static_cast<float>(dt));
      }
      continue;
    }
    if (b.action != "slider_step" || b.repeat <= 0) continue;
    h.untilRepeat -= dt;
    // Adding the interval instead of resetting the timer keeps the rhythm over slow frames. With
    // 0.05 left, repeat 0.1 and dt 0.2, the timer goes -0.15, -0.05, 0.05: two steps. The test for
    // repeat above zero is what lets this loop end.
    while (h.untilRepeat <= 0) {
      if (SceneObject* o = h.target.get()) stepSlider(*o, b.step);
      h.untilRepeat += b.repeat;
    }
  }
}

void InputMap::releaseAll(Engine& engine) {
  // The names are copied first because release() erases from held_ while it works. A name listed
  // twice does no harm, as the second call finds nothing.
  std::vector<std::string> keys;
  for (const Held& h : held_) keys.push_back(h.key);
  for (const auto& k : keys) release(k, engine);
  triggersDown().clear();
}

std::vector<std::string> InputMap::helpLines() const {
  std::vector<std::string> out;
  for (const auto& b : bindings_) {
    if (b.help.empty()) continue;
    std::string keys;
    for (const auto& k : b.keys) {
      if (k.rfind("pad:", 0) == 0) continue;
      if (!keys.empty()) keys += " / ";
      keys += k;
    }
    std::string pads;
    for (const auto& k : b.keys)
      if (k.rfind("pad:", 0) == 0) pads += (pads.empty() ? "" : ", ") + keyLabel(k).substr(4);
    // Columns are split by tabs: keys "Up" and "W" with help "faster" give "Up / W", then
    // "faster". The pad column is added only if the binding has pad names; with pad names alone
    // the first column is empty.
    out.push_back(keys + "\t" + b.help + (pads.empty() ? "" : "\tpad " + pads));
  }
  return out;
}

}  // namespace sw
