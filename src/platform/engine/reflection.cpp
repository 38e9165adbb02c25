// Registry, field codecs, operation calls and binding lists.
#include "platform/engine/reflection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine/content.h"
#include "platform/engine/content_cache.h"
#include "platform/engine/engine.h"
#include "platform/engine/json_read.h"

namespace sw {
namespace {

// Loaded numbers become ints and floats only inside their range: converting 1e300 to either is
// undefined behaviour, and a wrapped value would be a silent wrong one.
std::optional<int> wholeInt(const json& j) {
  // An unsigned value is compared as uint64_t, because reading it as int64_t first could wrap:
  // 18446744073709551615 would turn into -1 and pass the range test below.
  if (j.is_number_integer()) {
    if (j.is_number_unsigned())
      return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                 ? std::optional<int>(static_cast<int>(j.get<uint64_t>()))
                 : std::nullopt;
    const int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(v);
  }
  // A number written with a fraction or exponent still counts when it is whole: 3.0 gives 3, 3.5
  // gives nothing. NaN fails the floor comparison and infinity fails the range test, so the cast
  // at the end only sees values an int can hold.
  if (!j.is_number_float()) return std::nullopt;
  const double d = j.get<double>();
  if (std::floor(d) != d || d < std::numeric_limits<int>::min() ||
      d > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(d);
}

std::optional<float> floatIn(const json& j) {
  if (!j.is_number()) return std::nullopt;
  // The range test runs on the double, before narrowing. 1e39 is finite as a double but above the
  // largest float (about 3.4e38), so it is refused here.
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

// Every element a number inside the float range, so the codecs below convert none out of it.
bool floatsIn(const json& j) {
  // Looks at the elements only, and an empty list passes. Callers check shape and length first.
  for (const auto& e : j)
    if (!floatIn(e)) return false;
  return true;
}

}  // namespace

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Int:
      return "an int";
    case ArgKind::Float:
      return "a float";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::String:
      return "a string";
  }
  return "?";
}

// The thrown messages have no subject ("expects an int argument"), so the caller can put the
// operation's name in front, as the Event codec does. A number that fails only on range or
// wholeness gets the longer message showing the value.
OpArg argFromJson(const json& j, ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      // A missing "arg" arrives here as JSON null, so null is the only value an operation without
      // an argument accepts.
      if (!j.is_null()) throw std::invalid_argument("takes no argument");
      return {};
    case ArgKind::Int:
      if (auto i = wholeInt(j)) return *i;
      if (j.is_number())
        throw std::invalid_argument("expects an int argument inside the int range, got " +
                                    j.dump());
      throw std::invalid_argument("expects an int argument");
    case ArgKind::Float:
      if (auto f = floatIn(j)) return *f;
      if (j.is_number())
        throw std::invalid_argument("expects a float argument inside the float range, got " +
                                    j.dump());
      throw std::invalid_argument("expects a float argument");
    case ArgKind::Bool:
      if (j.is_boolean()) return j.get<bool>();
      if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1))
        return j.get<int>() == 1;
      throw std::invalid_argument("expects a bool argument");
    case ArgKind::String:
      if (j.is_string()) return j.get<std::string>();
      throw std::invalid_argument("expects a string argument");
  }
  return {};
}

std::string argToString(const OpArg& a) {
  struct V {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(int i) const { return std::to_string(i); }
    // Printed through json to get a short form that reads back: 2.0f gives "2.0", where
    // std::to_string would give "2.000000".
    std::string operator()(float f) const { return json(f).dump(); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(V{}, a);
}

std::string SourceSpot::text() const {
  // An empty JSON pointer means the whole document; it is shown as "/" so the message does not end
  // in a bare colon.
  return file + ": " + (pointer.empty() ? "/" : pointer);
}

void LoadContext::error(const std::string& jsonPath, const std::string& message) {
  errorIn(source(jsonPath), message);
}

// For a spot inside a placed file the line carries both places, for example "b.json: /size:
// expected a number (placed at a.json: /children/2)".
void LoadContext::errorIn(const SourceSpot& spot, const std::string& message) {
  errors.push_back(spot.text() + ": " + message +
                   (spot.placedAt.empty() ? "" : " (placed at " + spot.placedAt + ")"));
}

void LoadContext::later(std::function<void()> f) {
  // With a deferred list the work waits until the whole scene can be looked up; without one, f has
  // finished when this returns. Callers must therefore have everything f touches ready before
  // calling.
  if (deferred)
    deferred->push_back(std::move(f));
  else
    f();
}

SceneObject* LoadContext::object(const std::string& path, const std::string& jsonPath,
                                 const std::string& written) {
  // An unset resolve finds nothing, so each path then ends as an error. fillPending relies on this
  // to report a missing target.
  SceneObject* o = resolve ? resolve(path) : nullptr;
  if (!o)
    error(jsonPath, "no object at '" + path + "'" +
                        (written.empty() || written == path ? "" : " (written '" + written + "')"));
  return o;
}

void LoadContext::refer(const std::string& path, const std::string& written,
                        const std::string& jsonPath,
                        std::function<void(SceneObject& target, LoadContext& ctx)> fill) {
  // The owner is taken now, because the field will have moved on to other components by the time
  // the deferred lambda runs. A handle, not a pointer, lets fillPending notice that the holder has
  // died since.
  Handle owned = owner ? owner->handle() : Handle{};
  // The lambda keeps this context's address, so the context must outlive the deferred list.
  later([this, path, written, jsonPath, owned, fill = std::move(fill)]() mutable {
    if (SceneObject* o = resolve ? resolve(path) : nullptr) {
      fill(*o, *this);
      return;
    }
    // Only a target that cannot be found now is offered to waitFor. When that returns true it has
    // taken over the reference, including the moved fill, and no error is recorded here.
    if (waitFor) {
      PendingRef ref{owned, path, written, jsonPath, file, {}, {}, std::move(fill)};
      // The nearest mapped spot above the reference, so its errors read as they would now.
      if (auto m = nearestMapped(jsonPath)) {
        // The one mapped spot is copied into the reference because fillPending works with a fresh
        // context that knows none of this load's spots.
        ref.mappedAt = m->first;
        ref.mappedSpot = m->second;
      }
      if (waitFor(ref)) return;
      fill = std::move(ref.fill);
    }
    object(path, jsonPath, written);  // records the error
  });
}

void LoadContext::fillPending(PendingRef& ref, SceneObject* target,
                              std::vector<std::string>& errors) {
  if (ref.owner && !detail::lookup(ref.owner)) return;  // its holder is gone: nothing to fill
  // A fresh context with no deferred list and no resolve: whatever fill does through later() runs
  // at once, and object() below is certain to record its error.
  LoadContext c;
  c.file = ref.file;
  // An empty file name means no spot was mapped; errors then fall back to the file of the load
  // that read the reference.
  if (!ref.mappedSpot.file.empty()) c.mapSource(ref.mappedAt, ref.mappedSpot);
  if (target)
    ref.fill(*target, c);
  else
    c.object(ref.path, ref.jsonPath, ref.written);  // records the error
  for (auto& e : c.errors) errors.push_back(std::move(e));
}

std::vector<std::pair<std::string, SourceSpot>> LoadContext::sourcesFrom(
    const std::string& jsonPath) const {
  std::vector<std::pair<std::string, SourceSpot>> out;
  // The nearest spot may be the one at jsonPath itself. The loop below takes only paths strictly
  // under it, so no path is listed twice. The added "/" keeps "/children/1" from also matching
  // "/children/10".
  if (auto m = nearestMapped(jsonPath)) out.push_back(std::move(*m));
  const std::string below = jsonPath + "/";
  for (const auto& [path, spot] : sources_)
    if (path.compare(0, below.size(), below) == 0) out.emplace_back(path, spot);
  return out;
}

std::string LoadContext::absolutePath(const std::string& written, const std::string& jsonPath) {
  // Only these four spellings are relative. A bare "Part" is returned as written, without
  // prefabRoot in front.
  const bool relative = written == "." || written == ".." || written.rfind("./", 0) == 0 ||
                        written.rfind("../", 0) == 0;
  if (!relative) return written;
  std::vector<std::string> parts;
  // Empty segments are dropped, so leading, trailing and doubled slashes make no difference:
  // "/A//B/" gives A and B.
  auto split = [](const std::string& s, std::vector<std::string>& out) {
    size_t begin = 0;
    while (begin <= s.size()) {
      const size_t end = std::min(s.find('/', begin), s.size());
      if (end > begin) out.push_back(s.substr(begin, end - begin));
      begin = end + 1;
    }
  };
  // The written steps are walked from the prefab's root. With prefabRoot "/Menu/Panel", "../Title"
  // starts as [Menu, Panel], ".." removes Panel, Title is added, and the result is "/Menu/Title".
  split(prefabRoot, parts);
  std::vector<std::string> steps;
  split(written, steps);
  for (const std::string& step : steps) {
    if (step == ".") continue;
    if (step == "..") {
      // Tested before the pop, since pop_back on an empty vector is undefined. Callers take the
      // empty string as "error already recorded" and stop.
      if (parts.empty()) {
        error(jsonPath, "'" + written + "' climbs above the scene (it starts at '" +
                            (prefabRoot.empty() ? std::string("/") : prefabRoot) + "')");
        return {};
      }
      parts.pop_back();
      continue;
    }
    parts.push_back(step);
  }
  // Reached by "." at a scene's top level, or by climbing exactly to the top: "..", for example,
  // from a prefab root "/Menu".
  if (parts.empty()) {
    error(jsonPath, "'" + written + "' names the scene itself, not an object");
    return {};
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out;
}

void LoadContext::mapSource(const std::string& jsonPath, SourceSpot spot) {
  // A later call for the same path replaces the earlier spot.
  sources_[jsonPath] = std::move(spot);
}

std::optional<std::pair<std::string, SourceSpot>> LoadContext::nearestMapped(
    const std::string& jsonPath) const {
  if (sources_.empty()) return std::nullopt;
  // The nearest mapped path at or above this one, on whole path segments.
  std::string_view p = jsonPath;
  // Drops one segment per turn: "/children/0/pos", "/children/0", "/children", then "". The empty
  // path is the document root and is tried last, so a spot mapped there covers everything without
  // a closer one. Cutting at slashes keeps "/children/1" from answering for "/children/10".
  while (true) {
    if (auto it = sources_.find(p); it != sources_.end()) return *it;
    if (p.empty()) return std::nullopt;
    const size_t slash = p.rfind('/');
    p = p.substr(0, slash == std::string_view::npos ? 0 : slash);
  }
}

SourceSpot LoadContext::source(const std::string& jsonPath) const {
  if (auto m = nearestMapped(jsonPath)) {
    SourceSpot s = std::move(m->second);
    // The part of the path below the mapped spot is carried over. If "/children/0" was written at
    // "/root" of a file, "/children/0/pos" is reported as "/root/pos" of that file.
    s.pointer += jsonPath.substr(m->first.size());
    return s;
  }
  return {file, jsonPath, {}};
}

std::string LoadContext::contentFileName(const std::string& relative) {
  return (contentDir() / relative).string();
}

std::shared_ptr<const json> LoadContext::contentFile(const std::string& rel,
                                                     const std::string& jsonPath) {
  // Any ".." is refused, even inside a name such as "a..b.json", and so is a leading slash. The
  // emptiness test comes first because rel[0] needs a character.
  if (rel.empty() || rel.find("..") != std::string::npos || rel[0] == '/') {
    error(jsonPath, "'" + rel + "' must be a path inside content/");
    return nullptr;
  }
  // The result has three outcomes: not opened, opened but not parsed (value is null), or parsed.
  // Only the last one goes on to be noted in filesRead.
  ContentCache::Result r = ContentCache::read(contentDir() / rel);
  if (!r.opened) {
    error(jsonPath, "cannot open '" + rel + "'");
    return nullptr;
  }
  // The fault is in the file itself, so the message names it and the spot inside it.
  if (!r.value) {
    errorIn({contentFileName(rel), r.errorPath, source(jsonPath).text()}, r.parseError);
    return nullptr;
  }
  // Put on the include chain by the caller; counted against the load's budget here.
  readFile(rel);
  return r.value;
}

json LoadContext::readContentFile(const std::string& rel, const std::string& jsonPath) {
  // Copies the shared value so the caller may change its result without touching the shared one.
  // On failure the result is JSON null and the error is already recorded.
  std::shared_ptr<const json> j = contentFile(rel, jsonPath);
  return j ? *j : json();
}

// The pointer returned points into the vector, and bindings and resolved fields hold on to such
// pointers, so a type's tables must not grow once it is in use. The first entry with a matching
// name wins.
const FieldInfo* TypeDesc::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}
const OpInfo* TypeDesc::op(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}
const FieldInfo* TypeDesc::staticField(std::string_view n) const {
  for (const auto& f : statics)
    if (f.name == n) return &f;
  return nullptr;
}
std::unique_ptr<Behaviour> TypeDesc::make() const {
  auto b = create();
  // The table functions cast their void* back to Behaviour* before going to the component type.
  // They must be handed a Behaviour* as here, not a pointer to the concrete type, whose address
  // may differ.
  for (const auto& f : fields) f.nameRefs(b.get());
  return b;
}

std::optional<FieldSpec> parseFieldSpec(std::string_view spec, std::string& why) {
  const size_t dot = spec.find('.');
  // Both sides of the first dot must be non-empty, so ".speed" and "Door." are refused. This also
  // makes the field.back() below valid.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == spec.size()) {
    why = "expected Type.field, got '" + std::string(spec) + "'";
    return std::nullopt;
  }
  FieldSpec out;
  const std::string_view typeName = spec.substr(0, dot);
  std::string_view field = spec.substr(dot + 1);
  // For "items[12]" the bracket is at 5 and the length is 9, so 9 - 5 - 2 = 2 characters, "12",
  // are taken. Without a closing bracket at the end, digits stays empty and the index is refused.
  if (const size_t lb = field.find('['); lb != std::string_view::npos) {
    const std::string_view digits =
        field.back() == ']' ? field.substr(lb + 1, field.size() - lb - 2) : std::string_view();
    // Ten digits are enough for 2147483647 and few enough that stoll cannot overflow. A larger
    // ten-digit number such as 9999999999 is caught by the comparison with the int maximum below.
    bool ok = !digits.empty() && digits.size() <= 10;
    for (char c : digits) ok = ok && c >= '0' && c <= '9';
    const long long n = ok ? std::stoll(std::string(digits)) : -1;
    if (!ok || n > std::numeric_limits<int>::max()) {
      why = "expected a whole number from 0 to " + std::to_string(std::numeric_limits<int>::max()) +
            " for the index of " + std::string(spec);
      return std::nullopt;
    }
    out.index = static_cast<int>(n);
    field = field.substr(0, lb);
  }
  out.type = registry().find(typeName);
  if (!out.type) {
    why = "unknown component type '" + std::string(typeName) + "'";
    return std::nullopt;
  }
  // Statics are searched first, so a static hides a member field of the same name.
  if ((out.field = out.type->staticField(field))) {
    out.isStatic = true;
  } else if (!(out.field = out.type->field(field))) {
    why = out.type->name + " has no field '" + std::string(field) + "'";
    return std::nullopt;
  }
  return out;
}

ResolvedField resolveField(SceneObject& holder, std::string_view spec, std::string& why) {
  const std::optional<FieldSpec> s = parseFieldSpec(spec, why);
  if (!s) return {};
  if (s->isStatic || s->index >= 0) {
    why = std::string(spec) + " is not a member field of one component";
    return {};
  }
  // The type must match exactly: a component of a derived type is not found under its base's name.
  // Components already marked destroyed are passed over.
  for (const auto& c : holder.components())
    if (c->type() == s->type && !c->destroyed()) return {c.get(), s->field};
  why = "'" + holder.path() + "' has no " + s->type->name;
  return {};
}

const TypeDesc* Registry::find(std::string_view name) const {
  // byName_ compares with std::less<>, so the string_view is looked up without building a
  // std::string.
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}
const TypeDesc* Registry::of(const std::type_info& t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

Registry& registry() {
  // Built on the first call, so code running during static initialisation can register types
  // whatever the order of the source files.
  static Registry r;
  return r;
}

const OpInfo* findOp(const Behaviour& b, std::string_view name) {
  const TypeDesc* d = b.type();
  return d ? d->op(name) : nullptr;
}

void callOp(Behaviour& b, const OpInfo& op, const OpArg& arg) {
  // Operations added through TypeInfo::op read their argument with std::get, so an arg of the
  // wrong kind throws std::bad_variant_access to the caller. An operation without an argument
  // ignores arg.
  op.call(b, arg);
}

namespace {
void runBinding(const Binding& c, const OpArg& arg) {
  // Target and component are looked up anew on each run, since either may have died after the
  // scene was wired. A dead one is logged and skipped, and the list goes on.
  SceneObject* target = c.target.get();
  if (!target) {
    log::error("binding '" + c.op + "': its target object is gone");
    return;
  }
  if (!c.info) {  // the object's own SetActive
    target->setActive(std::get<bool>(arg));
    return;
  }
  Behaviour* comp = c.component.get();
  if (!comp) {
    log::error("binding '" + c.op + "' on '" + target->path() + "': its component is gone");
    return;
  }
  comp->engine().guarded(*comp, c.info->name.c_str(), [&] { c.info->call(*comp, arg); });
}
}  // namespace

void Event::invoke() const {
  // Copy: a call may rewire or destroy the very list being run.
  const std::vector<Binding> copy = calls;
  // This form has no sender value, so a dynamic call receives 0.
  for (const auto& c : copy) runBinding(c, c.dynamic ? OpArg{0.0f} : c.arg);
}

void Event::invoke(float value) const {
  // Copied for the same reason as above. Only dynamic calls receive value; the others keep the
  // argument stored at load.
  const std::vector<Binding> copy = calls;
  for (const auto& c : copy) runBinding(c, c.dynamic ? OpArg{value} : c.arg);
}

// ---- codecs ----

void Codec<int>::load(int& v, const json& j, LoadContext& c, const std::string& jp) {
  // On an error v keeps the value it had, as in the other scalar codecs. The message depends on
  // the fault: 3000000000 is whole but too large and gets the range, 1.5 only hears that an
  // integer is expected.
  if (auto i = wholeInt(j))
    v = *i;
  else if (j.is_number() && std::floor(j.get<double>()) == j.get<double>())
    c.error(jp, "expected an integer from -2147483648 to 2147483647, got " + j.dump());
  else
    c.error(jp, "expected an integer");
}
void Codec<float>::load(float& v, const json& j, LoadContext& c, const std::string& jp) {
  if (auto f = floatIn(j))
    v = *f;
  else if (j.is_number())
    c.error(jp, "expected a number inside the float range, got " + j.dump());
  else
    c.error(jp, "expected a number");
}
void Codec<double>::load(double& v, const json& j, LoadContext& c, const std::string& jp) {
  if (j.is_number())
    v = j.get<double>();
  else
    c.error(jp, "expected a number");
}
void Codec<bool>::load(bool& v, const json& j, LoadContext& c, const std::string& jp) {
  // Strict: 0 and 1 are not accepted for a bool field.
  if (j.is_boolean())
    v = j.get<bool>();
  else
    c.error(jp, "expected true or false");
}
void Codec<std::string>::load(std::string& v, const json& j, LoadContext& c,
                              const std::string& jp) {
  if (j.is_string())
    v = j.get<std::string>();
  else
    c.error(jp, "expected a string");
}
void Codec<Vec3>::load(Vec3& v, const json& j, LoadContext& c, const std::string& jp) {
  // The size test must precede the indexing, because reading past the end of a const json array is
  // undefined. All checks come before v is assigned, so a bad list never leaves it half written.
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
      !j[2].is_number()) {
    c.error(jp, "expected [x, y, z]");
    return;
  }
  if (!floatsIn(j)) {
    c.error(jp, "expected [x, y, z] inside the float range, got " + j.dump());
    return;
  }
  v = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}
void Codec<Vec2>::load(Vec2& v, const json& j, LoadContext& c, const std::string& jp) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
    c.error(jp, "expected [x, y]");
    return;
  }
  if (!floatsIn(j)) {
    c.error(jp, "expected [x, y] inside the float range, got " + j.dump());
    return;
  }
  v = Vec2(j[0].get<float>(), j[1].get<float>());
}
void Codec<Color>::load(Color& v, const json& j, LoadContext& c, const std::string& jp) {
  if (j.is_string()) {
    // "#RRGGBB" or "#RRGGBBAA"
    const std::string s = j.get<std::string>();
    // Reads two hex digits as 0 to 255 and scales to 0 to 1: "#FF8000" gives 1, 128/255 (about
    // 0.502) and 0, with alpha 1. It is called only after the length and digits have been checked,
    // so stoi has valid input.
    auto hex = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
      return;
    }
    c.error(jp, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
    c.error(jp, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
    return;
  }
  for (const auto& e : j)
    if (!e.is_number()) {
      c.error(jp, "colour components must be numbers");
      return;
    }
  if (!floatsIn(j)) {
    c.error(jp, "colour components must lie inside the float range, got " + j.dump());
    return;
  }
  // Components are not clamped, so [2, 0, 0] loads as written. A missing fourth number means
  // opaque.
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
       j.size() == 4 ? j[3].get<float>() : 1.0f};
}

void Codec<Event>::load(Event& v, const json& j, LoadContext& c, const std::string& jp) {
  if (!j.is_array()) {
    c.error(jp, "expected a list of {\"target\", \"op\", \"arg\"} calls");
    return;
  }
  v.calls.clear();
  // Sized once, because each deferred fill below keeps a pointer to its slot. Adding to or
  // resizing calls before the resolve pass would leave those pointers dangling.
  v.calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const json& e = j[i];
    const std::string ep = jp + "/" + std::to_string(i);
    if (!e.is_object() || !e.contains("target") || !e["target"].is_string() || !e.contains("op") ||
        !e["op"].is_string()) {
      c.error(ep, "a call needs \"target\" (object path) and \"op\" (operation name)");
      continue;
    }
    const std::string written = e["target"].get<std::string>();
    const std::string target = c.absolutePath(written, ep + "/target");
    // absolutePath has already recorded the error.
    if (target.empty()) continue;
    const std::string op = e["op"].get<std::string>();
    // A missing "arg" and an explicit null become the same JSON null from here on.
    const json arg = e.contains("arg") ? e["arg"] : json();
    Binding* slot = &v.calls[i];
    slot->op = op;
    // The fill may run long after this function returns, so the strings and the argument are
    // captured by value; slot alone points into the event.
    c.refer(target, written, ep + "/target",
            [slot, written, op, arg, ep](SceneObject& target, LoadContext& c) {
              SceneObject* o = &target;
              slot->target = o;
              std::string typeName, opName = op;
              // "Door.Open" is split into type Door and operation Open. Without a dot, a component
              // of any type may supply the operation.
              if (auto dot = op.find('.'); dot != std::string::npos) {
                typeName = op.substr(0, dot);
                opName = op.substr(dot + 1);
              }
              Behaviour* comp = nullptr;
              const OpInfo* info = nullptr;
              if (!typeName.empty() && !registry().find(typeName)) {
                c.error(ep + "/op", "unknown component type '" + typeName + "'");
                return;
              }
              // The first component in the object's order that has the operation wins.
              for (auto& cp : o->components()) {
                const TypeDesc* d = cp->type();
                if (!d || (!typeName.empty() && d->name != typeName)) continue;
                if (const OpInfo* oi = d->op(opName)) {
                  comp = cp.get();
                  info = oi;
                  break;
                }
              }
              // Tried only after the components, so a component's own SetActive operation takes
              // precedence. info stays null here, which is how runBinding recognises a call on the
              // object itself.
              if (!info && typeName.empty() && opName == "SetActive") {
                if (!arg.is_boolean()) {
                  c.error(ep + "/arg", "SetActive expects true or false");
                  return;
                }
                slot->arg = arg.get<bool>();
                return;
              }
              if (!info) {
                c.error(ep + "/op",
                        "'" + written + "' has no component with an operation '" + op + "'");
                return;
              }
              slot->component = comp;
              slot->info = info;
              // A float operation written without an argument takes the sender's value at each
              // invoke. For the other kinds that need an argument, null goes on to argFromJson and
              // is an error.
              if (arg.is_null() && info->arg == ArgKind::Float) {
                slot->dynamic = true;
                return;
              }
              try {
                slot->arg = argFromJson(arg, info->arg);
              } catch (const std::exception& ex) {
                c.error(ep + "/arg", "'" + op + "' " + ex.what());
              }
            });
  }
}

// A dynamic call has no stored argument, so it is saved without "arg" and becomes dynamic again
// when loaded. A target that has died is saved as null.
json Codec<Event>::save(const Event& v) {
  json a = json::array();
  for (const auto& b : v.calls) {
    json e = {{"target", detail::savePath(b.target.get())}, {"op", b.op}};
    if (!std::holds_alternative<std::monostate>(b.arg)) {
      std::visit(
          [&](const auto& x) {
            // The lambda is instantiated for monostate as well, so that case has to be removed at
            // compile time, not just skipped by the test above.
            if constexpr (!std::is_same_v<std::decay_t<decltype(x)>, std::monostate>) e["arg"] = x;
          },
          b.arg);
    }
    a.push_back(e);
  }
  return a;
}

namespace detail {
std::string typeLabel(const std::type_info& type) {
  const TypeDesc* d = registry().of(type);
  // A type that was never registered falls back to the compiler's own name for it, which may not
  // be readable.
  return d ? d->name : std::string(type.name());
}

json savePath(const Entity* e) {
  if (!e) return nullptr;
  if (auto* o = dynamic_cast<const SceneObject*>(e)) return o->path();
  // A component is saved as the path of its object; loading a Ref finds the component again by its
  // type on that object.
  if (auto* b = dynamic_cast<const Behaviour*>(e)) return b->object().path();
  return nullptr;
}
}  // namespace detail

}  // namespace sw
