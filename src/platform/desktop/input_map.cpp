// The key table: keys and pad buttons press, hold and step the same controls a finger would.
#include "platform/desktop/input_map.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/engine/json_read.h"
#include "platform/headless/script.h"
#include "platform/ui/controls.h"
#include "platform/ui/pointer_router.h"

namespace sw {
namespace {
bool sameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "~Type.Op": the control whose press, release or click calls that operation.
bool callsOp(const Event& e, const std::string& spec) {
  for (const Binding& b : e.calls) {
    if (b.op == spec) return true;
    if (Behaviour* c = b.component.get(); c && b.info && c->typeName() + "." + b.info->name == spec)
      return true;
  }
  return false;
}

SceneObject* controlCalling(Engine& engine, const std::string& spec) {
  SceneObject* found = nullptr;
  engine.walk([&](SceneObject& o) {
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
  static std::vector<std::string> v;
  return v;
}
}  // namespace

std::string inputKeyName(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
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
    throw std::runtime_error(file + ": " + where + ": " + msg);
  };
  if (!data.is_object() || !data.contains("bindings") || !data["bindings"].is_array())
    fail("/", "expected an object with a \"bindings\" array");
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
      if (k == "keys")
        strings(b.keys);
      else if (k == "target")
        strings(b.targets);
      else if (k == "action" || k == "op" || k == "help") {
        if (!v.is_string()) fail(jp + "/" + k, "expected a string");
        (k == "action" ? b.action : k == "op" ? b.op : b.help) = v.get<std::string>();
      } else if (k == "step")
        number(b.step);
      else if (k == "value")
        number(b.value);
      else if (k == "repeat")
        number(b.repeat);
      else
        fail(jp + "/" + k, "unknown field '" + k + "'");
    }
    if (b.keys.empty()) fail(jp + "/keys", "a binding needs at least one key");
    for (const auto& key : b.keys) {
      if (key.rfind("pad:", 0) == 0) {
        const std::string n = key.substr(4);
        if (SDL_GameControllerGetButtonFromString(n.c_str()) == SDL_CONTROLLER_BUTTON_INVALID &&
            SDL_GameControllerGetAxisFromString(n.c_str()) == SDL_CONTROLLER_AXIS_INVALID)
          fail(jp + "/keys", "unknown gamepad button '" + n + "'");
      } else if (SDL_GetKeyFromName(key.c_str()) == SDLK_UNKNOWN) {
        fail(jp + "/keys", "unknown key '" + key + "'");
      }
    }
    static const char* kActions[] = {"click", "hold", "slider_step", "slider_set", "call"};
    if (std::none_of(std::begin(kActions), std::end(kActions),
                     [&](const char* a) { return b.action == a; }))
      fail(jp + "/action",
           "unknown action '" + b.action + "' (click, hold, slider_step, slider_set, call)");
    if (b.action == "call") {
      if (b.op.find('.') == std::string::npos) fail(jp + "/op", "a call needs \"op\": \"Type.Op\"");
      const TypeDesc* d = registry().find(b.op.substr(0, b.op.find('.')));
      if (!d) fail(jp + "/op", "unknown component type in '" + b.op + "'");
      if (!d->op(b.op.substr(b.op.find('.') + 1))) fail(jp + "/op", "no operation '" + b.op + "'");
    } else if (b.targets.empty()) {
      fail(jp + "/target", "a " + b.action + " binding needs a target");
    }
    out.push_back(std::move(b));
  }
  bindings_ = std::move(out);
}

void InputMap::loadFile(const std::filesystem::path& file) {
  load(readJsonFile(file, "key table " + file.string()), file.string());
}

int InputMap::find(const std::string& key) const {
  for (size_t i = 0; i < bindings_.size(); ++i)
    for (const auto& k : bindings_[i].keys)
      if (sameKey(k, key)) return static_cast<int>(i);
  return -1;
}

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
      ScriptRunner runner(engine);
      std::string err;
      o = runner.resolveRef(t, err);
    }
    if (!o) continue;
    if (pointerRefusal(*o).empty()) return o;
    if (!firstFound) firstFound = o;
  }
  return firstFound;
}

SceneObject* InputMap::resolveTarget(const InputBinding& b, Engine& engine) {
  if (b.action != "call") return resolve(b, engine);
  const TypeDesc* d = registry().find(b.op.substr(0, b.op.find('.')));
  Behaviour* c = d ? engine.findFirst(*d) : nullptr;
  return c ? &c->object() : nullptr;
}

void InputMap::stepSlider(SceneObject& o, float step) {
  Slider* s = o.get<Slider>();
  if (!s || !pointerRefusal(o).empty()) return;
  const float range = s->maxValue - s->minValue, inc = step * range;
  float v = s->value + inc;
  // Steps land on the step grid: ten presses down from full must read exactly 0, not a float
  // crumb above it that still counts as "throttle open" to the drive control.
  if (inc != 0) {
    const float k = std::round((v - s->minValue) / inc);
    const float grid = s->minValue + k * inc;
    if (std::abs(v - grid) < std::abs(inc) * 1e-3f) v = grid;
  }
  s->setValue(v);
}

void InputMap::press(size_t i, const std::string& key, Engine& engine) {
  const InputBinding& b = bindings_[i];
  if (b.action == "call") {
    const size_t dot = b.op.find('.');
    const TypeDesc* d = registry().find(b.op.substr(0, dot));
    const OpInfo* op = d ? d->op(b.op.substr(dot + 1)) : nullptr;
    Behaviour* c = d ? engine.findFirst(*d) : nullptr;
    if (c && op) engine.guarded(*c, op->name.c_str(), [&] { callOp(*c, *op, OpArg{}); });
    return;
  }
  SceneObject* o = resolve(b, engine);
  if (!o) {
    const std::string tag =
        b.keys.front() + "@" + (engine.activeScene() ? engine.activeScene()->name : "");
    if (std::find(warned_.begin(), warned_.end(), tag) == warned_.end()) {
      warned_.push_back(tag);
      log::info("key " + key + ": none of its targets is in this scene");
    }
    return;
  }
  // A refused control ignores the key exactly as it ignores a finger.
  if (!pointerRefusal(*o).empty()) return;
  if (b.action == "click") {
    sendPointerDown(*o);
    sendPointerUp(*o);
    sendPointerClick(*o);
  } else if (b.action == "hold") {
    sendPointerDown(*o);
    held_.push_back({i, key, o, 0});
  } else if (b.action == "slider_step") {
    stepSlider(*o, b.step);
    held_.push_back({i, key, o, 0.3});
  } else if (b.action == "slider_set") {
    if (Slider* s = o->get<Slider>()) s->setValue(b.value);
  }
}

void InputMap::release(const std::string& key, Engine&) {
  for (size_t k = 0; k < held_.size();) {
    if (!sameKey(held_[k].key, key)) {
      ++k;
      continue;
    }
    Held h = held_[k];
    held_.erase(held_.begin() + static_cast<long>(k));
    if (bindings_[h.binding].action == "hold")
      if (SceneObject* o = h.target.get()) sendPointerUp(*o);
  }
}

bool InputMap::handle(const SDL_Event& e, Engine& engine) {
  const std::string key = inputKeyName(e);
  if (key.empty()) return false;
  bool down = false, up = false;
  if (e.type == SDL_KEYDOWN) {
    if (e.key.repeat) return find(key) >= 0;  // the map repeats slider steps itself
    down = true;
  } else if (e.type == SDL_KEYUP || e.type == SDL_CONTROLLERBUTTONUP) {
    up = true;
  } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
    down = true;
  } else if (e.type == SDL_CONTROLLERAXISMOTION) {
    auto& t = triggersDown();
    const bool was = std::find(t.begin(), t.end(), key) != t.end();
    if (!was && e.caxis.value > 16000) {
      t.push_back(key);
      down = true;
    } else if (was && e.caxis.value < 8000) {
      std::erase(t, key);
      up = true;
    }
  }
  const int i = find(key);
  if (i < 0) return false;
  if (down) {
    // A second down without an up (focus games) ends the first hold before starting over.
    release(key, engine);
    press(static_cast<size_t>(i), key, engine);
  }
  if (up) release(key, engine);
  return true;
}

void InputMap::frame(Engine&, double dt) {
  for (Held& h : held_) {
    const InputBinding& b = bindings_[h.binding];
    if (b.action != "slider_step" || b.repeat <= 0) continue;
    h.untilRepeat -= dt;
    while (h.untilRepeat <= 0) {
      if (SceneObject* o = h.target.get()) stepSlider(*o, b.step);
      h.untilRepeat += b.repeat;
    }
  }
}

void InputMap::releaseAll(Engine& engine) {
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
      if (k.rfind("pad:", 0) == 0) pads += (pads.empty() ? "" : ", ") + k.substr(4);
    out.push_back(keys + "\t" + b.help + (pads.empty() ? "" : "\tpad " + pads));
  }
  return out;
}

}  // namespace sw
