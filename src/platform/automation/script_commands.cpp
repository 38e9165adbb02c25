// The general script commands beside the core ones: colours of images, waiting for objects, pointer
// axes and keys.
#include "platform/automation/script_commands.h"

#include <cmath>

#include "platform/engine/content.h"
#include "platform/engine/json_read.h"
#include "platform/ui/controls.h"
#include "platform/ui/input.h"
#include "platform/ui/input_map.h"
#include "platform/ui/key_names.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_layout.h"

namespace sw {
namespace {

// ---- `expect-color REF RRGGBB[AA]`: the colour of an object's Image ----

std::string expectColor(ScriptRunner& r, const std::vector<std::string>& w) {
  if (w.size() < 3) return "expected expect-color REF RRGGBB[AA]|\"#RRGGBB[AA]\"|[r,g,b,a]";
  std::string err;
  SceneObject* o = r.resolveRef(w[1], err);
  if (!o) return err;
  const Image* img = o->get<Image>();
  if (!img) return "'" + o->path() + "' has no Image";
  // Scripts read '#' as the start of a comment, so a bare RRGGBB[AA] is taken as well.
  json want;
  if (w[2].find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
    want = "#" + w[2];
  } else {
    try {
      want = parseJson(w[2], "(script value)");
    } catch (const JsonReadError&) {
      want = w[2];
    }
  }
  Color c;
  LoadContext ctx;
  ctx.file = "(automation)";
  Codec<Color>::load(c, want, ctx, "");
  if (!ctx.errors.empty()) return ctx.errors.front();
  const Color& g = img->color;
  const bool same = std::abs(c.r - g.r) < 0.01f && std::abs(c.g - g.g) < 0.01f &&
                    std::abs(c.b - g.b) < 0.01f && std::abs(c.a - g.a) < 0.01f;
  if (same) return {};
  return "expected colour " + w[2] + " at " + w[1] + ", got " + Codec<Color>::save(g).dump();
}

// ---- `wait-until REF active|inactive SECONDS`: frames until an object shows (or hides) ----

std::string waitUntil(ScriptRunner& r, const std::vector<std::string>& w) {
  if (w.size() < 4 || (w[2] != "active" && w[2] != "inactive"))
    return "expected wait-until REF active|inactive SECONDS";
  const bool want = w[2] == "active";
  const int limit = static_cast<int>(
      std::lround(scriptNumber(w[3], "wait-until", 0, kMaxScriptWaitSeconds) / Clock::kFrame));
  // The REF means what it means everywhere, and one naming nothing fails at once instead of
  // waiting out its time.
  std::string err;
  if (!r.resolveRef(w[1], err)) return err;
  for (int i = 0;; ++i) {
    // Objects come and go with scene loads, so the REF is looked up afresh each frame; one gone
    // with its scene is inactive.
    SceneObject* o = r.resolveRef(w[1], err);
    if ((o && o->activeInHierarchy()) == want) return {};
    if (i >= limit || r.engine().quitRequested()) break;
    r.frames(1);
  }
  return w[1] + " still not " + w[2] + " after " + w[3] + " s";
}

// ---- `axis NAME VALUE|release`: pins a pointer axis until released ----

std::string axis(ScriptRunner&, const std::vector<std::string>& w) {
  if (w.size() < 3) return "expected axis NAME VALUE|release";
  if (w[1] != "Mouse X" && w[1] != "Mouse Y")
    return "unknown axis '" + w[1] + "' (Mouse X, Mouse Y)";
  if (w[2] == "release") {
    Input::releaseAxis(w[1]);
    return {};
  }
  try {
    Input::pinAxis(w[1], std::stof(w[2]));
  } catch (const std::exception&) {
    return "axis value '" + w[2] + "' is not a number";
  }
  return {};
}

// ---- `key NAME [down|up]`: a key or pad button through the engine's key table ----

// Keys see the screen as a window of the game's first size lays it out, and the focus as such a
// window keeps it; a window's own script types into the window instead (window_script.cpp).
constexpr float kKeyScreenW = 1280, kKeyScreenH = 720;

std::string key(ScriptRunner& r, const std::vector<std::string>& w) {
  if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "down" && w[2] != "up"))
    return "expected key NAME [down|up]";
  const std::string name = keyNameOf(keyCode(w[1]));
  if (name.empty())
    return "unknown key '" + w[1] + "' (the names are those of src/platform/ui/key_names.cpp)";
  Engine& e = r.engine();
  InputMap& keys = e.service<InputMap>();
  // A session reads the table once; an engine of its own (a tool, a fuzzer) reads it here.
  if (!keys.loaded()) {
    try {
      keys.loadFile(contentDir() / "input_map.json");
    } catch (const std::exception& x) {
      return std::string("no key table: ") + x.what();
    }
  }
  UiLayout layout;
  layout.build(e, kKeyScreenW, kKeyScreenH);
  e.service<UiFocus>().refresh(layout);
  const UiLayout* before = keys.layout();
  keys.setLayout(&layout);
  const bool down = w.size() == 2 || w[2] == "down", up = w.size() == 2 || w[2] == "up";
  // A stick or trigger goes to full travel and back to rest.
  bool known = true;
  if (down) known = isPadAxis(name) ? keys.moveAxis(name, 1) : keys.press(name);
  if (up) known = (isPadAxis(name) ? keys.moveAxis(name, 0) : keys.release(name)) && known;
  keys.setLayout(before);
  if (!known) return "no row of the key table answers to '" + name + "'";
  return {};
}

}  // namespace

std::string keyAnswer(Engine& engine, const std::string& keyWord, std::string& error) {
  const std::string name = keyNameOf(keyCode(keyWord));
  if (name.empty()) {
    error = "unknown key '" + keyWord + "' (the names are those of src/platform/ui/key_names.cpp)";
    return {};
  }
  InputMap* keys = engine.findService<InputMap>();
  if (!keys || !keys->loaded()) {
    error = "no key table is loaded";
    return {};
  }
  // A window's keys see its own layout; elsewhere the layout a key line would see.
  UiLayout layout;
  const UiLayout* before = keys->layout();
  if (!before) {
    layout.build(engine, kKeyScreenW, kKeyScreenH);
    keys->setLayout(&layout);
  }
  std::string out = "none";
  if (const InputBinding* b = keys->answering(name)) {
    const UiFocus* focus = engine.findService<UiFocus>();
    SceneObject* target = b->action == "confirm" ? (focus ? focus->focused() : nullptr)
                          : b->action == "focus" ? nullptr
                                                 : keys->resolveTarget(*b);
    out = b->action + " " + (b->action == "focus" ? b->dir : target ? target->path() : "?");
    if (target && b->action != "call")
      if (const std::string why = pointerRefusal(*target); !why.empty())
        out += " (refused: " + why + ")";
  }
  keys->setLayout(before);
  return out;
}

void addGeneralScriptCommands(std::map<std::string, ScriptRunner::Command>& commands) {
  commands.emplace("axis", axis);
  commands.emplace("expect-color", expectColor);
  commands.emplace("key", key);
  commands.emplace("wait-until", waitUntil);
}

}  // namespace sw
