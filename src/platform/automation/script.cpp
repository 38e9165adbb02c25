// Automation commands: time, scenes, calls, fields, controls, expectations and dumps.
#include "platform/automation/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/audio/listener.h"
#include "platform/automation/automation.h"
#include "platform/automation/script_commands.h"
#include "platform/device/device.h"
#include "platform/engine/json_read.h"
#include "platform/engine/portable.h"
#include "platform/engine/scene_loader.h"
#include "platform/store/settings_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_map.h"
#include "platform/ui/input_tap.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_focus.h"

namespace sw {
namespace {
// Built on the first call and kept for the whole run, so registerCommand can come at any time and
// still find the general commands already in place. A later registration under the same name
// replaces the earlier one.
std::map<std::string, ScriptRunner::Command>& commands() {
  static std::map<std::string, ScriptRunner::Command> m = [] {
    std::map<std::string, ScriptRunner::Command> general;
    addGeneralScriptCommands(general);
    return general;
  }();
  return m;
}

// Float fields hold floats: print them as the float they are (0.3, not 0.30000001192092896).
std::string showNumber(double d) {
  char buf[64];
  const auto fmt = std::chars_format::general;
  // Only a double inside the float range has a float to compare with.
  const bool fits = std::abs(d) <= std::numeric_limits<float>::max();
  const float f = fits ? static_cast<float>(d) : 0.0f;
  // 0.3f widened is 0.30000001192092896; casting it back gives the same value, so it prints as the
  // float, 0.3. A true double 0.1 does not survive the trip through float and prints as a double.
  // NaN fails the range test and also takes the double path.
  const auto r = fits && static_cast<double>(f) == d ? toChars(buf, buf + sizeof buf, f, fmt)
                                                     : toChars(buf, buf + sizeof buf, d, fmt);
  return std::string(buf, r.ptr);
}

// Recurses so that floats inside lists get the same short form. Everything else, objects included,
// is left to the JSON library, so strings inside a list keep their quotes.
std::string showJson(const json& j) {
  if (j.is_number_float()) return showNumber(j.get<double>());
  if (j.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + showJson(j[i]);
    return out + "]";
  }
  return j.dump();
}

// Only a string at the top level loses its quotes, which lets messages show it the way a script
// would write it.
std::string show(const json& j) {
  return j.is_string() ? j.get<std::string>() : showJson(j);
}

// Numbers in scripts must be whole words: "2.5" is no int and "soon" no duration.
double numberArg(const std::string& s, const std::string& what) {
  // This exact pair of limits is what rangeText takes as "no bounds", so the error names no range.
  return scriptNumber(s, what, std::numeric_limits<double>::lowest(),
                      std::numeric_limits<double>::max());
}

// Gives " from 0 to 5" for the bounds 0 and 5, with the leading space included, so it can be
// dropped straight into a sentence.
std::string rangeText(double lo, double hi) {
  if (lo == std::numeric_limits<double>::lowest() && hi == std::numeric_limits<double>::max())
    return "";
  return " from " + showNumber(lo) + " to " + showNumber(hi);
}

// Script values are JSON where they parse as JSON, plain words otherwise.
json parseValue(const std::string& s) {
  // "2.5", "true" and "[1,2]" become JSON values, while an object path fails to parse and stays a
  // string. The word 42 turns into a number, which is why callers with a string field do not come
  // through here.
  try {
    return parseJson(s, "(script value)");
  } catch (const JsonReadError&) {
    return s;
  }
}

bool sameValue(const json& want, const json& got) {
  if (want.is_number() && got.is_number())
    return std::abs(want.get<double>() - got.get<double>()) <= 1e-4;
  if (want.is_boolean() && got.is_number()) return want.get<bool>() == (got.get<double>() != 0);
  if (want.is_array() && got.is_array()) {
    // Lists must have the same length; their elements are then compared by these same rules,
    // tolerance included.
    if (want.size() != got.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
      if (!sameValue(want[i], got[i])) return false;
    return true;
  }
  if (want.is_string() && got.is_null()) return want.get<std::string>() == "null";
  return want == got;
}

// The bounds for script numbers that are narrowed to float afterwards; a cast from outside this
// range would be undefined.
constexpr double kFloatMax = std::numeric_limits<float>::max();
// Seeds stay within what a JSON number (and so a dump) holds exactly.
constexpr long long kMaxSeed = 9007199254740991;

// The object's own Text wins over one in its children, so a script can name a button and check the
// label beneath it.
Text* textOf(SceneObject& o) {
  if (Text* t = o.get<Text>()) return t;
  return o.getInChildren<Text>(true);
}

// The keys' focus as the window last laid it out: the control's path, or "none".
std::string focusedPath(Engine& engine) {
  const UiFocus* f = engine.findService<UiFocus>();
  const SceneObject* o = f ? f->focused() : nullptr;
  return o ? o->path() : "none";
}
}  // namespace

// The whole word has to be used up: "2.5s" stops at the "s" and is refused. The finite test
// matters because NaN would slip past both range comparisons. A bad word throws, and runText turns
// the exception into that line's failure.
double scriptNumber(const std::string& s, const std::string& what, double lo, double hi) {
  double v = 0;
  const auto r = fromChars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v) ||
      v < lo || v > hi)
    throw std::invalid_argument("expected a number" + rangeText(lo, hi) + " for " + what +
                                ", got '" + s + "'");
  return v;
}

// Overflow shows up in r.ec, and "2.5" stops at the point, so both are refused rather than cut
// down. std::from_chars takes no leading plus sign, so "+5" fails too.
long long scriptInt(const std::string& s, const std::string& what, long long lo, long long hi) {
  long long v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) {
    const bool full =
        lo == std::numeric_limits<long long>::min() && hi == std::numeric_limits<long long>::max();
    throw std::invalid_argument(
        "expected a whole number" +
        (full ? std::string() : " from " + std::to_string(lo) + " to " + std::to_string(hi)) +
        " for " + what + ", got '" + s + "'");
  }
  return v;
}

// Both hooks may stay empty and are tested before each call. Without isFloatKey every stored key
// is handled as an int, and without isKnownKey any key name is accepted.
std::function<bool(const std::string&)> ScriptRunner::isFloatKey;
std::function<bool(const std::string&)> ScriptRunner::isKnownKey;

// runCommand searches this table before its own commands, so a name registered here also takes
// over a built-in one such as "wait".
void ScriptRunner::registerCommand(const std::string& name, Command c) {
  commands()[name] = std::move(c);
}

// Runs one line in a runner of its own, with echo off, so the answer is returned instead of
// printed. A failure starts with "FAILED "; an expect that holds returns an empty string. The line
// must begin with the command itself, since leading blanks fail the prefix test.
std::string answerQuery(Engine& engine, const std::string& line) {
  if (line.rfind("print ", 0) != 0 && line.rfind("expect ", 0) != 0)
    return "FAILED only print and expect lines are answered";
  ScriptRunner runner(engine);
  runner.echo = false;
  std::string error;
  try {
    error = runner.runLine(line);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty()) return "FAILED " + error;
  std::string out;
  for (const auto& o : runner.output()) out += (out.empty() ? "" : "\n") + o;
  return out;
}

// Splits at white space, with double quotes holding a word together. For example, set Text.text "a
// \"b\"" # note gives three words: set, Text.text and a "b".
std::vector<std::string> tokenizeScriptLine(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A # starts a comment only where a word would begin, so a#b stays one word.
    if (i >= line.size() || line[i] == '#') break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') {
        // The backslash only makes the next character literal, which is how a quote or a backslash
        // gets into a quoted word; \n gives the letter n, not a line break.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        w += line[i++];
      }
      // Steps over the closing quote. Text that follows it directly starts a new word, so "a"b is
      // two words. If the quote was never closed, the word runs to the end of the line and this
      // step just ends the outer loop.
      ++i;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
    }
    // An empty pair of quotes is pushed as an empty word, so it still counts as an argument.
    out.push_back(w);
  }
  return out;
}

// Every frame a script runs passes through here, so the limit covers the runner's whole life and
// not a single wait. With a limit of 10, the tenth frame runs and the eleventh throws; a negative
// limit means none. A quit request ends the loop early without an error.
void ScriptRunner::frames(int n) {
  for (int i = 0; i < n && !engine_.quitRequested(); ++i) {
    if (limits.maxFrames >= 0 && framesRun_ >= limits.maxFrames)
      throw std::runtime_error("the script ran out of its " + std::to_string(limits.maxFrames) +
                               " frames");
    ++framesRun_;
    // Held keys step their sliders before the frame, as the window does.
    if (InputMap* keys = engine_.findService<InputMap>()) keys->frame(Clock::kFrame);
    engine_.frame();
    Automation::afterFrame(engine_);
  }
}

// Seconds are rounded to the nearest whole frame, so a wait shorter than half a frame runs none.
// It checks the argument count itself because it is called with the raw words.
int ScriptRunner::framesOf(const std::vector<std::string>& w) {
  if (w.size() < 2) throw std::invalid_argument("'" + w[0] + "' needs 1 argument(s)");
  if (w[0] == "wait")
    return static_cast<int>(
        std::lround(scriptNumber(w[1], "wait", 0, kMaxScriptWaitSeconds) / Clock::kFrame));
  return static_cast<int>(scriptInt(w[1], "frames", 0, kMaxScriptFrames));
}

std::optional<ScriptFailure> ScriptRunner::runFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    return ScriptFailure{0, "'" + file.string() + "' is not a script file"};
  std::ifstream in(file);
  if (!in) return ScriptFailure{0, "cannot open script '" + file.string() + "'"};
  std::stringstream ss;
  ss << in.rdbuf();
  return runText(ss.str(), file.string());
}

// Stops at the first failing line; what earlier lines did to the game stays done. Blank and
// comment lines count too, so the number in "name:3: ..." matches the text.
std::optional<ScriptFailure> ScriptRunner::runText(const std::string& text,
                                                   const std::string& name) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string err;
    try {
      err = runLine(line);
    } catch (const std::exception& e) {
      // Commands fail in two ways, by returning a message or by throwing, and both end up in err.
      err = e.what();
    }
    if (!err.empty()) return ScriptFailure{n, name + ":" + std::to_string(n) + ": " + err};
  }
  return std::nullopt;
}

namespace {
// A REF split into its parts: "/Path", "Type.field[i]" or "/Path:Type.field[i]".
struct RefParts {
  std::string path;   // the object, for "/Path" and "/Path:..."
  std::string type;   // the component type, for a field
  std::string field;  // the field
  int index = -1;     // the element of a list field
};

// "/Track/Train:Train.cars[2]" gives the path "/Track/Train", type "Train", field "cars" and index
// 2. A bare path returns with type empty, and callers must check for that before they use the
// field.
std::optional<RefParts> splitRef(const std::string& ref, std::string& error) {
  RefParts r;
  std::string spec = ref;
  if (!ref.empty() && ref[0] == '/') {
    const size_t colon = ref.find(':');
    r.path = ref.substr(0, colon);
    if (colon == std::string::npos) return r;
    spec = ref.substr(colon + 1);
  }
  // Only the part after the colon is searched, so dots in the object's path do no harm.
  const size_t dot = spec.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size()) {
    error = "expected an object path, Type.field or /Path:Type.field, got '" + ref + "'";
    return std::nullopt;
  }
  r.type = spec.substr(0, dot);
  r.field = spec.substr(dot + 1);
  // For "names[12]" the bracket is at 5 and the length is 9, so the substring starts at 6 and
  // takes 9 - 5 - 2 = 2 characters, "12". Negative or non-numeric text throws and is handed back
  // through error.
  if (auto lb = r.field.find('['); lb != std::string::npos && r.field.back() == ']') {
    try {
      r.index =
          static_cast<int>(scriptInt(r.field.substr(lb + 1, r.field.size() - lb - 2),
                                     "the index of " + ref, 0, std::numeric_limits<int>::max()));
    } catch (const std::invalid_argument& e) {
      error = e.what();
      return std::nullopt;
    }
    r.field = r.field.substr(0, lb);
  }
  return r;
}

// The transform of an object as fields of a component named Transform: positions in metres,
// rotations as Euler angles in degrees, the local scale.
constexpr const char* kTransformFields = "position, localPosition, rotation, localRotation, scale";

// The names accepted here, in setTransformField and in kTransformFields must stay the same, since
// that text is what a script is shown after a wrong name.
std::optional<Vec3> transformField(const SceneObject& o, const std::string& field) {
  if (field == "position") return o.position();
  if (field == "localPosition") return o.localPosition();
  if (field == "rotation") return o.eulerAngles();
  if (field == "localRotation") return o.localEulerAngles();
  if (field == "scale") return o.localScale();
  return std::nullopt;
}

bool setTransformField(SceneObject& o, const std::string& field, const Vec3& v) {
  if (field == "position")
    o.setPosition(v);
  else if (field == "localPosition")
    o.setLocalPosition(v);
  else if (field == "rotation")
    o.setEulerAngles(v);
  else if (field == "localRotation")
    o.setLocalEulerAngles(v);
  else if (field == "scale")
    o.setLocalScale(v);
  else
    return false;
  return true;
}

// Compares descriptor addresses, so only a component of exactly this type matches, and the first
// one wins if there are several. The object keeps ownership of the result.
Behaviour* componentOf(SceneObject& o, const TypeDesc& d) {
  for (auto& c : o.components())
    if (c->type() == &d) return c.get();
  return nullptr;
}
}  // namespace

// Returns the field in its saved JSON form, or nothing with error filled in. It changes nothing in
// the game, so expect and print can both rely on it.
std::optional<json> ScriptRunner::readField(const std::string& ref, std::string& error) {
  const std::optional<RefParts> r = splitRef(ref, error);
  if (!r) return std::nullopt;
  if (r->type.empty()) {
    error = "'" + ref + "' names an object; a field is named Type.field or " + ref + ":Type.field";
    return std::nullopt;
  }
  SceneObject* owner = nullptr;
  if (!r->path.empty() && !(owner = engine_.findObject(r->path))) {
    error = "no object at '" + r->path + "'";
    return std::nullopt;
  }
  json value;
  // Transform is answered before the registry is asked, and only when a path names the object;
  // without a path the name is looked up like any other type.
  if (owner && r->type == "Transform") {
    const std::optional<Vec3> v = transformField(*owner, r->field);
    if (!v) {
      error = "Transform has no field '" + r->field + "' (" + kTransformFields + ")";
      return std::nullopt;
    }
    value = Codec<Vec3>::save(*v);
  } else {
    const TypeDesc* d = registry().find(r->type);
    if (!d) {
      error = "unknown component type '" + r->type + "'";
      return std::nullopt;
    }
    // A static is reachable only without a path. Once an object is named, the field has to be one
    // of its component's own.
    if (const FieldInfo* sf = d->staticField(r->field); sf && !owner) {
      value = sf->save(nullptr);
    } else if (const FieldInfo* f = d->field(r->field)) {
      // Without a path, the first live component of the type stands in, so with several alive a
      // script needs the path to choose one.
      Behaviour* b = owner ? componentOf(*owner, *d) : engine_.findFirst(*d);
      if (!b) {
        error = owner ? "'" + r->path + "' has no " + r->type
                      : "no live " + r->type + " in the loaded scenes";
        return std::nullopt;
      }
      value = f->save(b);
    } else {
      error = r->type + " has no field '" + r->field + "'";
      return std::nullopt;
    }
  }
  // The index applies to the saved JSON, so it works on any field that saves as an array. -1 means
  // no index was given.
  if (r->index >= 0) {
    if (!value.is_array() || r->index >= static_cast<int>(value.size())) {
      error = ref + " is out of range";
      return std::nullopt;
    }
    return value[r->index];
  }
  return value;
}

// Returns an empty string on success and the reason otherwise. It finds its target by the same
// rules as readField, but takes whole fields only.
std::string ScriptRunner::writeField(const std::string& ref, const std::string& text) {
  std::string error;
  const std::optional<RefParts> r = splitRef(ref, error);
  if (!r) return error;
  if (r->type.empty())
    return "'" + ref + "' names an object; set a field: Type.field or " + ref + ":Type.field";
  if (r->index >= 0) return "set takes a whole field, not one element of it: '" + ref + "'";
  SceneObject* owner = nullptr;
  if (!r->path.empty() && !(owner = engine_.findObject(r->path)))
    return "no object at '" + r->path + "'";
  if (owner && r->type == "Transform") {
    Vec3 v;
    LoadContext ctx;
    ctx.file = "(automation)";
    Codec<Vec3>::load(v, parseValue(text), ctx, "");
    // Load errors are checked before the object is touched, so a malformed vector leaves the
    // transform as it was.
    if (!ctx.errors.empty()) return ref + ": " + ctx.errors.front();
    if (!setTransformField(*owner, r->field, v))
      return "Transform has no field '" + r->field + "' (" + kTransformFields + ")";
    return {};
  }
  const TypeDesc* d = registry().find(r->type);
  if (!d) return "unknown component type '" + r->type + "'";
  const std::string& field = r->field;
  // A string field takes the word as written, so `set Text.text 42` does not need quotes in quotes.
  const FieldInfo* named =
      !owner && d->staticField(field) ? d->staticField(field) : d->field(field);
  // An unknown field leaves named null; the value is then parsed as usual and the missing field is
  // reported further down.
  const json value =
      named && named->typeName == std::string("string") ? json(text) : parseValue(text);
  if (const FieldInfo* sf = d->staticField(field); sf && !owner) {
    LoadContext ctx;
    ctx.file = "(automation)";
    // Lets a static that refers to an object be set by writing that object's path.
    ctx.resolve = [this](std::string_view p) { return engine_.findObject(p); };
    sf->load(nullptr, value, ctx, "/" + field);
    return ctx.errors.empty() ? std::string() : ctx.errors.front();
  }
  const FieldInfo* f = d->field(field);
  if (!f) return r->type + " has no field '" + field + "'";
  Behaviour* b = owner ? componentOf(*owner, *d) : engine_.findFirst(*d);
  if (!b)
    return owner ? "'" + r->path + "' has no " + r->type
                 : "no live " + r->type + " in the loaded scenes";
  setFieldFromJson(*b, *f, value);
  return {};
}

// A REF can lead to an object in two ways: as a plain path, or as a field whose value is a path,
// which is then followed. So a click can name the field that holds a button instead of where the
// button sits.
SceneObject* ScriptRunner::resolveRef(const std::string& ref, std::string& error) {
  if (!ref.empty() && ref[0] == '/' && ref.find(':') == std::string::npos) {
    SceneObject* o = engine_.findObject(ref);
    if (!o) error = "no object at '" + ref + "'";
    return o;
  }
  auto v = readField(ref, error);
  if (!v) return nullptr;
  // The order of these tests matters: get<std::string>() throws on a value that is no string, and
  // [0] needs at least one character to look at.
  if (!v->is_string() || v->get<std::string>().empty() || v->get<std::string>()[0] != '/') {
    error = ref + " names no object (" + v->dump() + ")";
    return nullptr;
  }
  SceneObject* o = engine_.findObject(v->get<std::string>());
  if (!o) error = ref + " names '" + v->get<std::string>() + "', which is gone";
  return o;
}

// The text, slider and interactable keys appear only on objects that have that component, so a
// reader must not expect them on each entry.
json ScriptRunner::dump() {
  json objs = json::array();
  engine_.walk([&](SceneObject& o) {
    json e = {{"path", o.path()}, {"active", o.activeInHierarchy()}};
    if (auto* t = o.get<Text>()) e["text"] = t->text;
    if (auto* s = o.get<Slider>()) e["slider"] = s->value;
    if (auto* b = o.get<Button>()) e["interactable"] = b->interactable;
    objs.push_back(e);
  });
  return {{"scene", engine_.activeScene() ? engine_.activeScene()->name : ""},
          {"timescale", engine_.clock().timeScale},
          {"volume", AudioListener::volume},
          {"time", engine_.clock().time},
          {"objects", objs}};
}

// An empty result means success, which is also what a blank or comment line gives.
std::string ScriptRunner::runLine(const std::string& line) {
  const auto w = tokenizeScriptLine(line);
  if (w.empty()) return {};
  const std::string& cmd = w[0];
  // Commands that change the game's state are inputs a record keeps (click, press, release and
  // slider reach the tap through the controls, and so do the key table's presses).
  static const char* const kRecorded[] = {"select", "call",  "set",       "store", "load",
                                          "seed",   "clock", "autopilot", "axis"};
  // Taken down before it runs: a recorder that a `load` starts begins after the load.
  if (InputTap::observing() &&
      std::find_if(std::begin(kRecorded), std::end(kRecorded),
                   [&](const char* c) { return cmd == c; }) != std::end(kRecorded))
    InputTap::observe("script", w);
  // The recorded words were observed before this call, so a command that fails here is in the
  // record as well.
  return runCommand(w);
}

std::string ScriptRunner::runCommand(const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  // Counts the words after the command: need(2) asks for three words in all. Since it throws, w[1]
  // and w[2] can be read without another check.
  auto need = [&](size_t n) {
    if (w.size() < n + 1)
      throw std::invalid_argument("'" + cmd + "' needs " + std::to_string(n) + " argument(s)");
  };
  if (auto it = commands().find(cmd); it != commands().end()) return it->second(*this, w);

  if (cmd == "wait" || cmd == "frames") {
    frames(framesOf(w));
    return {};
  }
  if (cmd == "autopilot") {
    need(1);
    if (w[1] != "on" && w[1] != "off") return "expected autopilot on|off";
    // Only "on" needs a step function; "off" is accepted without one.
    if (w[1] == "on" && !Automation::autopilotStep) return "this build has no autopilot";
    Automation::autopilot = w[1] == "on";
    return {};
  }
  if (cmd == "load") {
    need(1);
    engine_.loadSceneNow(w[1]);
    return {};
  }
  if (cmd == "seed") {
    need(1);
    engine_.random().seed(static_cast<uint64_t>(scriptInt(w[1], "seed", 0, kMaxSeed)));
    return {};
  }
  if (cmd == "clock") {
    need(2);
    // The date and the time are two separate words. Quoted together they count as one, and need(2)
    // refuses the line.
    auto t = LocalClock::parse(w[1] + " " + w[2]);
    if (!t)
      return "expected clock YYYY-MM-DD HH:MM:SS (a real date, years " +
             std::to_string(LocalClock::kMinYear) + " to " + std::to_string(LocalClock::kMaxYear) +
             "), got '" + w[1] + " " + w[2] + "'";
    LocalClock::set(*t, engine_.clock().realTime);
    return {};
  }
  if (cmd == "store") {
    need(2);
    SettingsStore* s = SettingsStore::current();
    if (!s) return "no store is open";
    if (isKnownKey && !isKnownKey(w[1])) return "unknown stored key '" + w[1] + "'";
    // The store keeps int32 and float values: anything wider is refused, not wrapped.
    if (isFloatKey && isFloatKey(w[1]))
      s->setFloat(w[1], static_cast<float>(scriptNumber(w[2], w[1], -kFloatMax, kFloatMax)));
    else
      s->setInt(w[1], static_cast<int32_t>(scriptInt(w[2], w[1], INT32_MIN, INT32_MAX)));
    return {};
  }
  if (cmd == "call") {
    need(1);
    const size_t dot = w[1].find('.');
    if (dot == std::string::npos) return "expected call Type.Op";
    const std::string typeName = w[1].substr(0, dot), opName = w[1].substr(dot + 1);
    const TypeDesc* d = registry().find(typeName);
    if (!d) return "unknown component type '" + typeName + "'";
    const OpInfo* op = d->op(opName);
    if (!op) return typeName + " has no operation '" + opName + "'";
    Behaviour* b = engine_.findFirst(*d);
    if (!b) return "no live " + typeName + " in the loaded scenes";
    OpArg arg;
    try {
      // With no argument word, a JSON null is converted against the argument type the operation
      // declares; a value that does not fit throws, and the operation is not called.
      arg = argFromJson(w.size() > 2 ? parseValue(w[2]) : json(), op->arg);
    } catch (const std::exception& e) {
      return w[1] + " " + e.what();
    }
    engine_.guarded(*b, op->name.c_str(), [&] { op->call(*b, arg); });
    return {};
  }
  if (cmd == "set") {
    need(2);
    // A value such as [1, 2] splits at its space and makes four words; without this test only
    // "[1," would be used.
    if (w.size() > 3) return "set takes one value; write JSON values without spaces or quote them";
    return writeField(w[1], w[2]);
  }
  if (cmd == "click" || cmd == "press" || cmd == "release" || cmd == "slider") {
    need(cmd == "slider" ? 2 : 1);
    std::string err;
    SceneObject* o = resolveRef(w[1], err);
    if (!o) return err;
    // All four commands ask first whether a pointer could use the control, so a script cannot
    // operate one that a player could not.
    if (std::string why = pointerRefusal(*o); !why.empty()) return cmd + " refused: " + why;
    if (cmd == "slider") {
      if (!o->get<Slider>()) return "'" + o->path() + "' is not a slider";
      sendSliderValue(*o, static_cast<float>(scriptNumber(w[2], "slider", -kFloatMax, kFloatMax)));
      return {};
    }
    if (cmd == "press") sendPointerDown(*o);
    if (cmd == "release") sendPointerUp(*o);
    if (cmd == "click") {
      // One click sends the full sequence in the order a pointer makes it. A press alone sends
      // only the down event, and the up event waits for a release line.
      sendPointerDown(*o);
      sendPointerUp(*o);
      sendPointerClick(*o);
    }
    return {};
  }
  if (cmd == "expect") {
    need(2);
    const std::string& what = w[1];
    if (what == "text") {
      need(3);
      std::string err;
      SceneObject* o = resolveRef(w[2], err);
      if (!o) return err;
      Text* t = textOf(*o);
      if (!t) return "'" + o->path() + "' has no text";
      if (t->text != w[3])
        return "expected text \"" + w[3] + "\" at " + w[2] + ", got \"" + t->text + "\"";
      return {};
    }
    if (what == "field") {
      need(3);
      std::string err;
      if (w.size() > 4)
        return "expect field takes one value; write JSON values without spaces or quote them";
      auto v = readField(w[2], err);
      if (!v) return err;
      // A string field compares with the word as written: "42" and 42 both mean the text 42.
      const json want = v->is_string() ? json(w[3]) : parseValue(w[3]);
      if (!sameValue(want, *v))
        return "expected " + w[2] + " = " + show(want) + ", got " + show(*v);
      return {};
    }
    if (what == "store") {
      need(3);
      SettingsStore* s = SettingsStore::current();
      if (!s) return "no store is open";
      if (isKnownKey && !isKnownKey(w[2])) return "unknown stored key '" + w[2] + "'";
      const bool isF = isFloatKey && isFloatKey(w[2]);
      // Each read widened on its own: a shared float type would round large ints.
      const double got =
          isF ? static_cast<double>(s->getFloat(w[2])) : static_cast<double>(s->getInt(w[2]));
      // Stored floats seldom equal the decimal in the script exactly, hence the tolerance; for
      // whole numbers it still amounts to equality.
      if (std::abs(got - numberArg(w[3], w[2])) > 1e-4)
        return "expected store " + w[2] + " = " + w[3] + ", got " + showNumber(got);
      return {};
    }
    if (what == "focus") {
      const std::string got = focusedPath(engine_);
      if (got != w[2]) return "expected the focus on " + w[2] + ", got " + got;
      return {};
    }
    if (what == "scene") {
      const std::string got = engine_.activeScene() ? engine_.activeScene()->name : "";
      if (got != w[2]) return "expected scene \"" + w[2] + "\", got \"" + got + "\"";
      return {};
    }
    if (what == "timescale" || what == "volume") {
      const double got = what == "timescale" ? engine_.clock().timeScale : AudioListener::volume;
      if (std::abs(got - numberArg(w[2], what)) > 1e-4)
        return "expected " + what + " " + w[2] + ", got " + showNumber(got);
      return {};
    }
    // expect REF active|inactive: a REF that names nothing fails, whichever state is expected
    // (a misspelt path used to pass as inactive); expect-missing says something is gone.
    need(2);
    std::string err;
    // The fixed words above have been ruled out by now, so the first argument is itself the REF.
    // It is resolved before the state word is looked at.
    SceneObject* o = resolveRef(what, err);
    if (!o) return err;
    const bool active = o->activeInHierarchy();
    if (w[2] != "active" && w[2] != "inactive") return "expected 'active' or 'inactive'";
    if (active != (w[2] == "active"))
      return "expected " + what + " " + w[2] + ", got " + (active ? "active" : "inactive");
    return {};
  }
  if (cmd == "expect-missing") {
    need(1);
    if (w[1].empty() || w[1][0] != '/' || w[1].find(':') != std::string::npos)
      return "expected expect-missing /Path, got '" + w[1] + "'";
    // An inactive object still counts as present and fails the line; the message says which state
    // it was found in.
    if (SceneObject* o = engine_.findObject(w[1]))
      return "expected no object at '" + w[1] + "', found one (" +
             (o->activeInHierarchy() ? "active" : "inactive") + ")";
    return {};
  }
  if (cmd == "print") {
    need(1);
    std::string lineOut;
    if (w[1] == "scene") {
      lineOut = "scene = " + (engine_.activeScene() ? engine_.activeScene()->name : std::string());
    } else if (w[1] == "focus") {
      lineOut = "focus = " + focusedPath(engine_);
    } else if (w[1] == "key") {
      need(2);
      std::string err;
      const std::string answer = keyAnswer(engine_, w[2], err);
      if (!err.empty()) return err;
      lineOut = "key " + w[2] + " = " + answer;
    } else if (w[1] == "field") {
      need(2);
      std::string err;
      auto v = readField(w[2], err);
      if (!v) return err;
      lineOut = w[2] + " = " + show(*v);
    } else if (w[1] == "store") {
      need(2);
      SettingsStore* s = SettingsStore::current();
      if (!s) return "no store is open";
      if (isKnownKey && !isKnownKey(w[2])) return "unknown stored key '" + w[2] + "'";
      const bool isF = isFloatKey && isFloatKey(w[2]);
      lineOut =
          w[2] + " = " + (isF ? showNumber(s->getFloat(w[2])) : std::to_string(s->getInt(w[2])));
    } else if (w[1] == "text") {
      need(2);
      std::string err;
      SceneObject* o = resolveRef(w[2], err);
      if (!o) return err;
      Text* t = textOf(*o);
      if (!t) return "'" + o->path() + "' has no text";
      lineOut = w[2] + " = " + t->text;
    } else {
      return "print what? (field, store, text, scene, focus, key)";
    }
    // Reached only when the value could be read, so a failed print adds nothing to the output that
    // answerQuery joins.
    output_.push_back(lineOut);
    if (echo) {
      std::printf("%s\n", lineOut.c_str());
      // Flushed line by line so that a program reading the output through a pipe sees each answer
      // at once.
      std::fflush(stdout);
    }
    return {};
  }
  if (cmd == "dump") {
    const json d = dump();
    if (w.size() > 1) {
      // The limit applies to files only; a dump without a file name goes to standard output
      // whatever the setting.
      if (!limits.writeFiles) return "this script may not write files";
      std::ofstream out(w[1]);
      if (!out) return "cannot write '" + w[1] + "'";
      out << d.dump(2) << "\n";
    } else {
      std::printf("%s\n", d.dump(2).c_str());
    }
    return {};
  }
  return "unknown command '" + cmd + "'";
}

}  // namespace sw
