// The key table: keys and pad buttons press, hold and step the same controls a finger would, and
// move the focus through menus and panels.
#include "platform/ui/input_map.h"

#include <algorithm>
#include <cmath>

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
  // Asked before the observe below, so a write that is not admitted is neither recorded nor made.
  if (!InputTap::admits(nullptr)) return;
  // Written as its word, so a replay of the record writes exactly what was played.
  const std::string word = floatWord(value);
  InputTap::observe("field", {field, word});
  if (const std::string why = writeLiveField(engine, field, parseJson(word, "(input)"));
      !why.empty())
    log::warn("input: " + field + ": " + why);
}

bool sameKey(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters of b as
  // a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for negative char values.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool hasKey(const InputBinding& b, std::string_view key) {
  return std::any_of(b.keys.begin(), b.keys.end(), [&](const auto& k) { return sameKey(k, key); });
}

// The operations an event of a control calls, as "Type.Op" and as written ("~Type.Op" names them
// either way).
void opsCalled(const Event& e, std::vector<std::string>& out) {
  // A call whose component is gone adds just its written name. One that resolves adds two entries,
  // which may be equal; that does no harm, since resolveAll just searches the list.
  for (const Binding& b : e.calls) {
    out.push_back(b.op);
    if (Behaviour* c = b.component.get(); c && b.info)
      out.push_back(c->typeName() + "." + b.info->name);
  }
}

bool isLive(const Behaviour& c) {
  return !c.destroyed() && c.enabled() && c.object().activeInHierarchy();
}

bool isAxisAction(const std::string& a) {
  return a == "slider_axis" || a == "hold_axis";
}

// Whatever is not matched becomes Next. For loaded rows that can only be "next", because
// parseTable refuses other words.
FocusMove focusMove(const std::string& dir) {
  if (dir == "up") return FocusMove::Up;
  if (dir == "down") return FocusMove::Down;
  if (dir == "left") return FocusMove::Left;
  if (dir == "right") return FocusMove::Right;
  if (dir == "previous") return FocusMove::Previous;
  return FocusMove::Next;
}

// Stick and trigger travel below this reads as rest.
constexpr float kDeadZone = 0.15f;
// Pad triggers act as buttons past half travel, with hysteresis so they never chatter (the
// thresholds are the pad's raw 16000 and 8000 of 32767).
constexpr float kTriggerDown = 16000.0f / 32767.0f, kTriggerUp = 8000.0f / 32767.0f;

// Errors are gathered instead of thrown, so one pass reports them together. Faulty rows stay in
// rows, so look at errors before using the rest.
struct ParsedTable {
  std::vector<InputBinding> rows;
  std::vector<KeyAction> actions;
  std::vector<std::string> errors;
};

// The one reading of a table: its rows and, for the rows with an id, the rebindable actions.
ParsedTable parseTable(const json& data, const std::string& file) {
  ParsedTable out;
  // Builds messages such as "keys.json: /bindings/2/dir: ...", with the row's place written as a
  // JSON path.
  auto fail = [&](const std::string& where, const std::string& msg) {
    out.errors.push_back(file + ": " + where + ": " + msg);
  };
  if (!data.is_object() || !data.contains("bindings") || !data["bindings"].is_array()) {
    fail("/", "expected an object with a \"bindings\" array");
    return out;
  }
  const json& arr = data["bindings"];
  for (size_t i = 0; i < arr.size(); ++i) {
    const std::string jp = "/bindings/" + std::to_string(i);
    const json& e = arr[i];
    if (!e.is_object()) {
      fail(jp, "expected an object");
      continue;
    }
    // Remembered so that the end of the loop can tell whether this row added errors of its own.
    const size_t before = out.errors.size();
    InputBinding b;
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      const json& v = it.value();
      // A lone string becomes a list of one. An empty array also passes the element test, so an
      // empty "keys" is caught by the check after the loop.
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
        if (!v.is_number())
          fail(jp + "/" + k, "expected a number");
        else
          dst = v.get<float>();
      };
      auto text = [&](std::string& dst) {
        if (!v.is_string())
          fail(jp + "/" + k, "expected a string");
        else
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
    for (std::string& key : b.keys) {
      // Going to a code and back to a name both checks the key and settles its spelling. An empty
      // name means the key is unknown.
      const std::string name = keyNameOf(keyCode(key));
      if (name.empty())
        fail(jp + "/keys", isPadKey(key) ? "unknown gamepad button '" + key.substr(4) + "'"
                                         : "unknown key '" + key + "'");
      else
        key = name;  // as the list spells it, so every row and the settings page agree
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
    if (b.action == "call") {
      // Splits at the first dot: "Slider.SetValue" gives type "Slider" and operation "SetValue".
      // The missing dot is tested before the type, because without a dot d is null as well and the
      // message would blame the type.
      const size_t dot = b.op.find('.');
      const TypeDesc* d = dot == std::string::npos ? nullptr : registry().find(b.op.substr(0, dot));
      if (dot == std::string::npos)
        fail(jp + "/op", "a call needs \"op\": \"Type.Op\"");
      else if (!d)
        fail(jp + "/op", "unknown component type in '" + b.op + "'");
      else if (!d->op(b.op.substr(dot + 1)))
        fail(jp + "/op", "no operation '" + b.op + "'");
    } else if (b.action == "focus") {
      static const char* kDirs[] = {"up", "down", "left", "right", "next", "previous"};
      if (std::none_of(std::begin(kDirs), std::end(kDirs),
                       [&](const char* d) { return b.dir == d; }))
        fail(jp + "/dir", "a focus binding needs \"dir\": up, down, left, right, next or previous");
    } else if (b.action != "confirm" && b.targets.empty()) {
      fail(jp + "/target", "a " + b.action + " binding needs a target");
    }
    // "~Type.Op" names an operation that must exist, as every binding of a scene does.
    for (size_t t = 0; t < b.targets.size(); ++t) {
      // Other kinds of target are not looked up here; resolveAll does that once it has the loaded
      // scenes.
      if (b.targets[t].rfind("~", 0) != 0) continue;
      const std::string spec = b.targets[t].substr(1);
      const size_t dot = spec.find('.');
      const TypeDesc* type =
          dot == std::string::npos ? nullptr : registry().find(spec.substr(0, dot));
      // The error path carries an index only when the table wrote an array. Reading e["target"] is
      // valid here because b.targets can be filled only from that field.
      const std::string where =
          jp + "/target" + (e["target"].is_array() ? "/" + std::to_string(t) : "");
      if (dot == std::string::npos)
        fail(where, "expected \"~Type.Op\"");
      else if (!type)
        fail(where, "unknown component type '" + spec.substr(0, dot) + "'");
      else if (!type->op(spec.substr(dot + 1)))
        fail(where, type->name + " has no operation '" + spec.substr(dot + 1) + "'");
    }
    if (isAxisAction(b.action) && b.analog.empty())
      fail(jp + "/analog", "an axis binding names the gamepad setting that switches it on");
    // A row without an id keeps the table's keys and stays out of the rebindable actions, so it is
    // not compared for clashes either.
    if (!b.id.empty()) {
      KeyAction a;
      a.id = b.id;
      a.group = b.group;
      // The shown name falls back from label to help to id.
      a.label = !b.label.empty() ? b.label : !b.help.empty() ? b.help : b.id;
      a.axis = isAxisAction(b.action);
      for (const std::string& k : b.keys)
        (isPadKey(k) ? a.defaultPads : a.defaultKeys).push_back(k);
      for (const KeyAction& o : out.actions) {
        if (o.id == a.id) fail(jp + "/id", "a second action named '" + a.id + "'");
        // The id must be unique across groups, so it is tested above this line. Keys may repeat
        // between groups: the same key can serve one "drive" action and one "menu" action, but not
        // two of the same group.
        if (o.group != a.group) continue;
        for (const auto* list : {&a.defaultKeys, &a.defaultPads})
          for (const auto& k : *list)
            if (std::find(o.defaultKeys.begin(), o.defaultKeys.end(), k) != o.defaultKeys.end() ||
                std::find(o.defaultPads.begin(), o.defaultPads.end(), k) != o.defaultPads.end())
              fail(jp + "/keys",
                   "'" + k + "' already serves '" + o.id + "' in the " + a.group + " group");
      }
      // An action that raised an error is left out, so later rows are not reported as clashing
      // with it.
      if (out.errors.size() == before) out.actions.push_back(std::move(a));
    }
    out.rows.push_back(std::move(b));
  }
  return out;
}
}  // namespace

// Runs the same parser as load but returns the messages and leaves the loaded table alone.
std::vector<std::string> InputMap::problems(const json& table, const std::string& file) {
  return parseTable(table, file).errors;
}

void InputMap::load(const json& data, const std::string& file) {
  // Parsing and the throw come before the first change to the map, so a bad table leaves the
  // earlier bindings working.
  ParsedTable t = parseTable(data, file);
  if (!t.errors.empty()) {
    std::string all;
    for (const auto& e : t.errors) all += (all.empty() ? "" : "\n") + e;
    throw std::runtime_error(all);
  }
  // Must run while the old rows are still in place: held_ stores indexes into bindings_, and letGo
  // reads the row to know what to undo.
  releaseAll();
  bindings_ = std::move(t.rows);
  engine_.service<KeyBindings>().setActions(std::move(t.actions));
  // Makes the next sync copy the keys held by KeyBindings over the table's own.
  seenVersion_ = -1;
  // targets_ runs parallel to bindings_, so replaced rows need a new scene walk before the next
  // lookup.
  resolved_ = false;
  loaded_ = true;
}

void InputMap::loadFile(const std::filesystem::path& file) {
  // JsonReadError names the file and says why it could not be read.
  load(readJsonFile(file, "key table " + file.string()), file.string());
}

void InputMap::setAnalog(const std::string& kind, bool on) {
  // Erased before adding, so switching a kind on twice leaves one entry and a single switch off
  // removes it.
  std::erase(analogOn_, kind);
  if (on) analogOn_.push_back(kind);
}

void InputMap::sync() {
  const KeyBindings* kb = engine_.findService<KeyBindings>();
  // The version test keeps this cheap enough to call on each key event; rows are rewritten only
  // after the bindings changed.
  if (!kb || kb->version() == seenVersion_) return;
  seenVersion_ = kb->version();
  for (InputBinding& b : bindings_) {
    // Rows without an id, or unknown to KeyBindings, keep the keys they have.
    if (b.id.empty() || !kb->find(b.id)) continue;
    std::vector<std::string> keys = kb->keysOf(b.id);
    // Keyboard keys and pad buttons are stored apart there but share one list in the row.
    for (auto& p : kb->padsOf(b.id)) keys.push_back(p);
    b.keys = std::move(keys);
  }
}

// One walk of the loaded scenes finds every target's candidates; a key then only asks which of
// them is live. Controls and components that appear later in the same scene are not looked for:
// the table's targets are all placed by the scene data.
void InputMap::resolveAll() {
  resolved_ = true;
  targets_.assign(bindings_.size(), {});
  // Names the slot targets_[binding][target] that a match found during the walk goes into. Indexes
  // are used because the target lists still grow while this is filled, which would break pointers
  // into them.
  struct Wanted {
    size_t binding, target;
    std::string op;                // controls: the operation they call
    const TypeDesc* type;          // components: their type
    std::optional<FieldSpec> ref;  // a reference field of that type
  };
  std::vector<Wanted> controls, components;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const InputBinding& b = bindings_[i];
    std::vector<Target>& ts = targets_[i];
    for (const std::string& spec : b.targets) {
      Target t;
      // The slot this target takes when it is pushed at the end of the loop body.
      const size_t k = ts.size();
      // An empty spec still takes a slot but has no candidates, so live() finds nothing for it.
      if (spec.empty()) {
      } else if (spec[0] == '/') {
        t.candidates.push_back({engine_.findObject(spec), nullptr});
      } else if (spec[0] == '~') {
        t.kind = '~';
        controls.push_back({i, k, spec.substr(1), nullptr, std::nullopt});
      } else if (spec[0] == '@') {
        t.kind = '@';
        if (const TypeDesc* d = registry().find(spec.substr(1)))
          components.push_back({i, k, {}, d, std::nullopt});
      } else {
        std::string why;
        std::optional<FieldSpec> f = parseFieldSpec(spec, why);
        if (f && f->isStatic) {
          // A static holds one object for every component: it stands like a path.
          t.candidates.push_back({referencedObject(engine_, spec, why), nullptr});
        } else if (f) {
          t.kind = '.';
          components.push_back({i, k, {}, f->type, f});
        }
      }
      ts.push_back(std::move(t));
    }
    if (b.action == "call") {
      // A call row gets one extra target at the very end for the component that runs the
      // operation. resolveTarget reads it with back() and resolve() skips it by its kind, so
      // nothing may be pushed after it.
      ts.push_back(Target{'c', {}});
      if (const TypeDesc* d = registry().find(b.op.substr(0, b.op.find('.'))))
        components.push_back({i, ts.size() - 1, {}, d, std::nullopt});
    }
  }
  // Without control or component targets the scene walk has nothing to look for.
  if (controls.empty() && components.empty()) return;
  std::vector<std::string> ops;
  // Candidates are added in walk order, and live() takes the first that qualifies, so this order
  // decides between several matches.
  engine_.walk([&](SceneObject& o) {
    if (!controls.empty()) {
      // A control answers to "~Type.Op" when its press or click calls that operation.
      ops.clear();
      // Operations called on pointer-up are not collected, so they do not make a control a target.
      if (auto* p = o.get<PointerEvents>()) {
        opsCalled(p->pointerDown, ops);
        opsCalled(p->pointerClick, ops);
      }
      if (auto* button = o.get<Button>()) opsCalled(button->onClick, ops);
      if (!ops.empty())
        for (const Wanted& w : controls)
          if (std::find(ops.begin(), ops.end(), w.op) != ops.end())
            targets_[w.binding][w.target].candidates.push_back({&o, nullptr});
    }
    for (auto& c : o.components()) {
      if (c->destroyed()) continue;
      for (const Wanted& w : components) {
        if (c->type() != w.type) continue;
        Candidate found{&o, c.get()};
        if (w.ref) {
          // The object the reference holds, read as the scene wrote it (a path, or null).
          json value = w.ref->field->save(c.get());
          // A spec with an index picks one element of a list field; an index past the end gives
          // null, and so no object.
          if (w.ref->index >= 0)
            value = value.is_array() && w.ref->index < static_cast<int>(value.size())
                        ? value[w.ref->index]
                        : json();
          found.object = value.is_string() ? engine_.findObject(value.get<std::string>()) : nullptr;
        }
        // Added even when the reference holds nothing, so that live() can still judge the holder.
        targets_[w.binding][w.target].candidates.push_back(found);
      }
    }
  });
}

// The object a target stands for now: a path's object, the first shown control calling the
// operation, or the first live component's object (or what its reference holds).
SceneObject* InputMap::live(const Target& t) const {
  for (const Candidate& c : t.candidates) {
    // A path's object is returned even when hidden; the callers test visibility themselves.
    if (t.kind == '/') return c.object.get();
    if (t.kind == '~') {
      if (SceneObject* o = c.object.get(); o && o->activeInHierarchy()) return o;
      continue;
    }
    // Judged by the holder, not by the object it refers to. The first live holder settles it: if
    // its reference is empty the result is null and later holders are not tried.
    if (Behaviour* h = c.holder.get(); h && isLive(*h)) return c.object.get();
  }
  return nullptr;
}

SceneObject* InputMap::resolve(size_t i) {
  if (!resolved_) resolveAll();
  SceneObject* firstFound = nullptr;
  // Targets are tried in table order and the first one that accepts a press wins. If none does,
  // the first one found is returned so the caller sees a refused control instead of nothing. With
  // A covered and B free the result is B; with both covered it is A.
  for (const Target& t : targets_[i]) {
    if (t.kind == 'c') continue;
    SceneObject* o = live(t);
    if (!o) continue;
    if (pointerRefusal(*o).empty()) return o;
    if (!firstFound) firstFound = o;
  }
  return firstFound;
}

SceneObject* InputMap::resolveTarget(const InputBinding& b) {
  // The index is worked out from the address, so b has to be an element of bindings_ and not a
  // copy.
  const size_t i = static_cast<size_t>(&b - bindings_.data());
  if (i >= bindings_.size()) return nullptr;
  if (b.action != "call") return resolve(i);
  if (!resolved_) resolveAll();
  return live(targets_[i].back());
}

// Tells whether a row can answer now; choose() moves on to the next row when it says no. Focus and
// confirm are settled first because they work on the focus and need no target.
bool InputMap::applies(size_t i) {
  const InputBinding& b = bindings_[i];
  if (!b.analog.empty() &&
      std::find(analogOn_.begin(), analogOn_.end(), b.analog) == analogOn_.end())
    return false;
  if (b.action == "focus") return !engine_.service<UiFocus>().controls().empty();
  if (b.action == "confirm") return engine_.service<UiFocus>().focused() != nullptr;
  SceneObject* o = resolveTarget(b);
  if (!o || !o->activeInHierarchy()) return false;
  // A call runs on a component, which need not be on screen, so the test for covering panels is
  // skipped. It is also skipped when there is no layout to ask.
  if (b.action == "call" || !layout_) return true;
  // A control under a panel is out of reach of keys as it is of fingers.
  if (const UiNode* n = layout_->find(o); n && pointerRefusal(*o).empty()) {
    // The centre of the control stands for the whole of it.
    const float x = n->rect.x + n->rect.w / 2, y = n->rect.y + n->rect.h / 2;
    SceneObject* top = PointerRouter::hit(*layout_, x, y);
    // The topmost object may be a child of the control, such as a button's label, so the walk
    // climbs. From the label it reaches the button and the row applies; from a panel lying over
    // the button it does not.
    for (SceneObject* p = top; p; p = p->parent())
      if (p == o) return true;
    return false;
  }
  // A refused control also ends here with true. The key then stays with this row and act() ignores
  // it, instead of falling through to a later row that does something else.
  return true;
}

void InputMap::stepSlider(SceneObject& o, float step) {
  Slider* s = o.get<Slider>();
  if (!s || !pointerRefusal(o).empty()) return;
  // step is a fraction of the slider's range: 0.1 on a 0..5 slider moves it by 0.5.
  const float range = s->maxValue - s->minValue, inc = step * range;
  float v = s->value + inc;
  // Steps land on the step grid: ten presses down from full must read exactly 0, not a float
  // crumb above it that still counts as "throttle open" to the drive control.
  if (inc != 0) {
    // Snaps only when v is within a thousandth of a step of the grid. With step 0.1 on 0..1,
    // 0.00000002 becomes 0, while 0.65, reached from a dragged 0.55, is half a step off and stays.
    const float k = std::round((v - s->minValue) / inc);
    const float grid = s->minValue + k * inc;
    if (std::abs(v - grid) < std::abs(inc) * 1e-3f) v = grid;
  }
  sendSliderValue(o, v);
}

void InputMap::act(size_t i, std::string_view key) {
  const InputBinding& b = bindings_[i];
  UiFocus& focus = engine_.service<UiFocus>();
  if (b.action == "focus") {
    // The first move after pointer use only shows where the focus is; with nothing focused (a
    // panel that opens unfocused) it brings the focus there.
    if (focus.visible() || !focus.focused()) focus.move(focusMove(b.dir));
    // Comes after the visible() test above; the other way round the first press would already move
    // the focus.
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
    SceneObject* holder = resolveTarget(b);
    Behaviour* c = nullptr;
    // The holder may carry several components, so the first live one of the named type is taken,
    // the same condition live() used to find the holder.
    if (holder)
      for (auto& comp : holder->components())
        if (comp->type() == d && isLive(*comp)) {
          c = comp.get();
          break;
        }
    // A call that is not admitted is not recorded either.
    if (c && op && InputTap::admits(nullptr)) {
      InputTap::observe("call", {b.op});
      engine_.guarded(*c, op->name.c_str(), [&] { callOp(*c, *op, OpArg{}); });
    }
    return;
  }
  SceneObject* o = resolve(i);
  if (!o) return;
  // A refused control ignores the key exactly as it ignores a finger.
  if (!pointerRefusal(*o).empty()) return;
  // Down, up and click go out together, in the order a finger gives them. Nothing is added to
  // held_, so letting go of the key has no further effect.
  if (b.action == "click") {
    sendPointerDown(*o);
    sendPointerUp(*o);
    sendPointerClick(*o);
  } else if (b.action == "hold") {
    sendPointerDown(*o);
    // Keeps the object that was pressed, so letGo sends the pointer-up to it even if the row would
    // by then resolve to another one.
    held_.push_back({i, std::string(key), o, 0});
  } else if (b.action == "slider_step") {
    stepSlider(*o, b.step);
    // The first step happens at once; 0.3 is the wait before repeating starts, after which frame()
    // uses the row's own repeat interval.
    held_.push_back({i, std::string(key), o, 0.3});
  } else if (b.action == "slider_set") {
    sendSliderValue(*o, b.value);
  }
}

void InputMap::letGo(std::string_view key) {
  // One key can have several entries. After an erase k stays put, because the next entry has moved
  // into its place.
  for (size_t k = 0; k < held_.size();) {
    if (!sameKey(held_[k].key, key)) {
      ++k;
      continue;
    }
    // Copied and erased before the pointer-up is sent, so code run by that event finds the entry
    // already gone.
    Held h = held_[k];
    held_.erase(held_.begin() + static_cast<long>(k));
    const InputBinding& b = bindings_[h.binding];
    if (b.action == "hold" || b.action == "hold_axis")
      if (SceneObject* o = h.target.get()) sendPointerUp(*o);
    // Sets the fields back to 1, replacing the last strength handleAxis wrote for the trigger's
    // travel.
    if (b.action == "hold_axis")
      for (const auto& f : b.fields) writeHeldField(engine_, f, 1);
  }
}

// Sticks and triggers: a stick moves a slider at a rate while deflected; a trigger holds a brake
// with a strength that follows its travel.
bool InputMap::handleAxis(std::string_view key, float v) {
  // The first switched-on analog row with this key claims the motion. It returns true even when
  // its target cannot be used now, so moveAxis does not go on to treat the same motion as a button
  // press.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const InputBinding& b = bindings_[i];
    if (!isAxisAction(b.action) ||
        std::find(analogOn_.begin(), analogOn_.end(), b.analog) == analogOn_.end() ||
        !hasKey(b, key))
      continue;
    auto held = std::find_if(held_.begin(), held_.end(),
                             [&](const Held& h) { return h.binding == i && sameKey(h.key, key); });
    // Falling back into the dead zone is how an axis is let go; it has no key-up of its own.
    if (std::abs(v) < kDeadZone) {
      if (held != held_.end()) letGo(key);
      return true;
    }
    if (held == held_.end()) {
      // Tested only when the hold begins; further motion goes on to the object stored then.
      if (!applies(i)) return true;
      SceneObject* o = resolve(i);
      if (!o || !pointerRefusal(*o).empty()) return true;
      if (b.action == "hold_axis") sendPointerDown(*o);
      held_.push_back({i, std::string(key), o, 0, v});
      // push_back may move the vector's storage, so the iterator is taken afresh.
      held = held_.end() - 1;
    }
    held->axis = v;
    if (b.action == "hold_axis") {
      // Rescaled so that travel starts at 0 on the edge of the dead zone: 0.575 gives 0.425 / 0.85
      // = 0.5. With strength 0.8 the field gets 0.4. The floor of 0.05 keeps a trigger just past
      // the edge from writing 0.
      const float travel = (std::abs(v) - kDeadZone) / (1 - kDeadZone);
      for (const auto& f : b.fields)
        writeHeldField(engine_, f, std::max(0.05f, travel * b.strength));
    }
    return true;
  }
  return false;
}

bool InputMap::knows(std::string_view key, bool axisRowsToo) const {
  return std::any_of(bindings_.begin(), bindings_.end(), [&](const InputBinding& b) {
    return (axisRowsToo || !isAxisAction(b.action)) && hasKey(b, key);
  });
}

bool InputMap::keyDown(std::string_view key) {
  // A key capture in progress has first claim, so the key being assigned does not also act on the
  // game.
  if (KeyBindings* kb = engine_.findService<KeyBindings>();
      kb && kb->offerCapture(std::string(key)))
    return true;
  if (!knows(key, false)) return false;
  const int chosen = choose(key);
  // A second down without an up (focus games) ends the first hold before starting over.
  letGo(key);
  if (chosen >= 0) {
    act(static_cast<size_t>(chosen), key);
  } else {
    // The tag joins key and scene name, so the notice is logged once per key in a scene, not at
    // each press.
    const std::string tag =
        std::string(key) + "@" + (engine_.activeScene() ? engine_.activeScene()->name : "");
    if (std::find(warned_.begin(), warned_.end(), tag) == warned_.end()) {
      warned_.push_back(tag);
      log::info("key " + std::string(key) + ": nothing here answers to it");
    }
  }
  // True as well when no row applied, since the key belongs to the table.
  return true;
}

bool InputMap::keyUp(std::string_view key) {
  if (!knows(key, false)) return false;
  letGo(key);
  return true;
}

bool InputMap::press(std::string_view key) {
  if (key.empty()) return false;
  // Synced here and not in keyDown, because moveAxis also calls keyDown and has already synced.
  sync();
  return keyDown(key);
}

bool InputMap::release(std::string_view key) {
  if (key.empty()) return false;
  sync();
  return keyUp(key);
}

bool InputMap::repeat(std::string_view key) {
  if (key.empty()) return false;
  sync();
  // Presses nothing: it just tells the caller whether the table uses the key. Repeated steps come
  // from frame(), at the table's own pace.
  return knows(key, true);
}

bool InputMap::moveAxis(std::string_view key, float v) {
  if (key.empty()) return false;
  sync();
  // Keeps the rescaled travel in handleAxis and frame() at 1 or less.
  v = std::clamp(v, -1.0f, 1.0f);
  if (!analogOn_.empty() && handleAxis(key, v)) return true;
  // The trigger's last state decides which threshold counts. It goes down above about 0.49 and up
  // below about 0.24, so at 0.35 it stays as it was.
  const bool was =
      std::find_if(triggersDown_.begin(), triggersDown_.end(),
                   [&](const std::string& t) { return sameKey(t, key); }) != triggersDown_.end();
  if (!was && v > kTriggerDown) {
    triggersDown_.emplace_back(key);
    return keyDown(key);
  }
  if (was && v < kTriggerUp) {
    std::erase_if(triggersDown_, [&](const std::string& t) { return sameKey(t, key); });
    return keyUp(key);
  }
  return knows(key, false);
}

int InputMap::choose(std::string_view key) {
  // Table order is priority: when rows share a key, the first that applies gets it, so moving rows
  // changes behaviour.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const InputBinding& b = bindings_[i];
    if (isAxisAction(b.action) || !hasKey(b, key)) continue;
    if (applies(i)) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into bindings_ and does not outlive the next load.
const InputBinding* InputMap::answering(std::string_view key) {
  sync();
  const int i = choose(key);
  return i < 0 ? nullptr : &bindings_[static_cast<size_t>(i)];
}

void InputMap::frame(double dt) {
  for (Held& h : held_) {
    const InputBinding& b = bindings_[h.binding];
    if (b.action == "slider_axis") {
      // Stick up reads negative; the throttle goes up with it.
      if (SceneObject* o = h.target.get()) {
        const float travel = (std::abs(h.axis) - kDeadZone) / (1 - kDeadZone);
        // With the stick fully up (-1), rate 0.5 and dt 0.02, this is a step of +0.01, one
        // hundredth of the slider's range.
        stepSlider(*o, (h.axis < 0 ? 1.0f : -1.0f) * travel * b.rate * static_cast<float>(dt));
      }
      continue;
    }
    // The test for repeat <= 0 also protects the loop below, which would not end with an interval
    // of 0.
    if (b.action != "slider_step" || b.repeat <= 0) continue;
    h.untilRepeat -= dt;
    // A long frame catches up: with 0.3 left, repeat 0.1 and dt 0.55, the count runs -0.25, -0.15,
    // -0.05, 0.05, which makes three steps.
    while (h.untilRepeat <= 0) {
      if (SceneObject* o = h.target.get()) stepSlider(*o, b.step);
      h.untilRepeat += b.repeat;
    }
  }
}

void InputMap::releaseAll() {
  // The keys are copied because letGo erases from held_. A key listed twice finds nothing the
  // second time.
  std::vector<std::string> keys;
  for (const Held& h : held_) keys.push_back(h.key);
  for (const auto& k : keys) letGo(k);
  // A trigger still pulled past its threshold counts as a new press at its next motion.
  triggersDown_.clear();
}

std::vector<std::string> InputMap::helpLines() const {
  std::vector<std::string> out;
  for (const auto& b : bindings_) {
    // Rows without help text are left out of the list.
    if (b.help.empty()) continue;
    std::string keys;
    for (const auto& k : b.keys) {
      if (isPadKey(k)) continue;
      if (!keys.empty()) keys += " / ";
      keys += k;
    }
    std::string pads;
    for (const auto& k : b.keys)
      if (isPadKey(k)) pads += (pads.empty() ? "" : ", ") + keyLabel(k).substr(4);
    // Columns are split by tabs: keys, help, then the pad buttons if there are some, as in "Up /
    // W", "Faster", "pad A". A row with pad buttons alone has an empty first column.
    out.push_back(keys + "\t" + b.help + (pads.empty() ? "" : "\tpad " + pads));
  }
  return out;
}

}  // namespace sw
