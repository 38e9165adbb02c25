// Reflection tables: per component type, the fields scene data may set and the operations it may
// call.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/sequence.h"

namespace sw {

using json = nlohmann::json;

/// The one optional argument of a bound operation.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, String };
const char* argKindName(ArgKind k);
/// Converts scene-data or script JSON to an argument of the given kind; throws with a plain
/// message.
OpArg argFromJson(const json& j, ArgKind kind);
std::string argToString(const OpArg& a);

/// Where a piece of scene JSON was written: a file, the JSON pointer inside it, and where that
/// file was placed (for an included or expanded file; empty for the scene itself).
struct SourceSpot {
  std::string file;
  std::string pointer;
  std::string placedAt;
  /// "file: /pointer", the form every load error starts with.
  std::string text() const;
};

struct LoadContext;

/// A reference read from scene data whose target lies in a part of the scene not built yet (an
/// object placed with "onDemand"): kept with that part and filled when it is built.
struct PendingRef {
  Handle owner;           ///< the component that holds the reference; unset: always alive
  std::string path;       ///< absolute object path
  std::string written;    ///< the path as the data wrote it, for messages
  std::string jsonPath;   ///< where the reference was read
  std::string file;       ///< the file of the load that read it
  std::string mappedAt;   ///< the nearest JSON path with a mapped source spot (or none)
  SourceSpot mappedSpot;  ///< that spot, so errors name the file the author wrote
  std::function<void(SceneObject& target, LoadContext& ctx)> fill;
};

/// Collects errors and second-pass work while a scene (or a script `set`) writes fields.
struct LoadContext {
  std::string file;                                            ///< for messages
  std::vector<std::string> errors;                             ///< "file: /json/path: message"
  std::vector<std::function<void()>>* deferred = nullptr;      ///< null: resolve references at once
  std::function<SceneObject*(std::string_view path)> resolve;  ///< object path lookup
  std::vector<std::string> includeChain;  ///< files expanded around the node being built
  std::vector<std::string> filesRead;     ///< files read for the node being expanded now
  int filesExpanded = 0;                  ///< files included or expanded so far in this load
  /// Absolute path of the object that relative references ("./Part", "../Sibling") start from: the
  /// root of the prefab being built; empty at a scene's top level.
  std::string prefabRoot;
  /// The component whose fields are being read (references from it wait for it to live).
  Entity* owner = nullptr;
  /// Takes a reference whose target is in a part not built yet; false: no such part is waiting.
  std::function<bool(PendingRef& ref)> waitFor;

  /// Records an error at a built JSON path, reported where that JSON was written.
  void error(const std::string& jsonPath, const std::string& message);
  /// Records an error at a spot of a file that is not built as it stands (an expander's input).
  void errorIn(const SourceSpot& spot, const std::string& message);
  /// An include or expander notes the content file (a path under content/) it expands.
  void readFile(const std::string& file) { filesRead.push_back(file); }
  /// Runs f in the resolve pass (or now, outside a scene load).
  void later(std::function<void()> f);
  /// Resolves an absolute object path or records an error naming it (and the path as written).
  SceneObject* object(const std::string& path, const std::string& jsonPath,
                      const std::string& written = {});
  /// In the resolve pass, hands the object at an absolute path to fill; a path into a part not
  /// built yet waits for that part (waitFor), any other missing object is an error at jsonPath.
  void refer(const std::string& path, const std::string& written, const std::string& jsonPath,
             std::function<void(SceneObject& target, LoadContext& ctx)> fill);
  /// Fills a waiting reference now that its part is built (nothing when its holder is gone); a
  /// missing target is an error where the reference was written.
  static void fillPending(PendingRef& ref, SceneObject* target, std::vector<std::string>& errors);
  /// The mapped source spots at and below a JSON path, for building that node again later.
  std::vector<std::pair<std::string, SourceSpot>> sourcesFrom(const std::string& jsonPath) const;
  /// An object path as written in scene data made absolute: "./A" and "." start at prefabRoot,
  /// each "../" climbs one parent; absolute paths pass unchanged. A path that climbs above the
  /// scene is an error at jsonPath (and comes back empty).
  std::string absolutePath(const std::string& written, const std::string& jsonPath);

  /// Says that the JSON built at jsonPath (and below it, unless mapped deeper) was written at spot.
  void mapSource(const std::string& jsonPath, SourceSpot spot);
  /// Where the JSON built at jsonPath was written: the nearest mapped spot above it, or the scene.
  SourceSpot source(const std::string& jsonPath) const;

  /// Reads a JSON file under content/ for an include or an expansion: the one place a scene load
  /// opens further files. Null, with an error at jsonPath, when the name leaves content/, the file
  /// is missing or it is not JSON.
  json readContentFile(const std::string& relative, const std::string& jsonPath);
  /// The same file shared, not copied, for readers that only read it.
  std::shared_ptr<const json> contentFile(const std::string& relative, const std::string& jsonPath);
  /// The name messages use for a file under content/.
  static std::string contentFileName(const std::string& relative);

 private:
  /// The mapped path nearest at or above jsonPath, with its spot.
  std::optional<std::pair<std::string, SourceSpot>> nearestMapped(
      const std::string& jsonPath) const;
  // Looked up by every prefix of long JSON paths that share their starts, so hashed, not ordered.
  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, SourceSpot, PathHash, std::equal_to<>> sources_;
};

/// How one C++ field type reads from and writes to scene JSON.
template <class V, class Enable = void>
struct Codec;

struct FieldInfo {
  std::string name;
  std::string typeName;
  bool isStatic = false;
  std::function<void(void* self, const json& value, LoadContext& ctx, const std::string& jp)> load;
  std::function<json(const void* self)> save;
  std::function<void(void* self)> nameRefs;  ///< gives contained Refs the field's name for logs
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Behaviour& self, const OpArg& arg)> call;
};

/// Everything the engine knows of one component type.
struct TypeDesc {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Behaviour>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<FieldInfo> statics;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  const FieldInfo* staticField(std::string_view n) const;
  /// A new component with its Ref fields named.
  std::unique_ptr<Behaviour> make() const;
};

/// The builder a component's describe() fills.
template <class T>
class TypeInfo {
 public:
  explicit TypeInfo(TypeDesc& d) : d_(d) {}

  template <class V>
  TypeInfo& field(const char* name, V T::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = Codec<V>::name();
    f.load = [member](void* self, const json& j, LoadContext& ctx, const std::string& jp) {
      Codec<V>::load(static_cast<T*>(static_cast<Behaviour*>(self))->*member, j, ctx, jp);
    };
    f.save = [member](const void* self) {
      return Codec<V>::save(static_cast<const T*>(static_cast<const Behaviour*>(self))->*member);
    };
    f.nameRefs = [member, name](void* self) {
      Codec<V>::nameRefs(static_cast<T*>(static_cast<Behaviour*>(self))->*member, name);
    };
    d_.fields.push_back(std::move(f));
    return *this;
  }

  /// A field reached through an accessor instead of a member: tables of fields named by data
  /// (a name list in code, each entry stored in a container of the component). `name` must
  /// outlive the registry (a string literal or a static table).
  template <class V, class F>
  TypeInfo& fieldVia(const char* name, F access) {
    FieldInfo f;
    f.name = name;
    f.typeName = Codec<V>::name();
    f.load = [access](void* self, const json& j, LoadContext& ctx, const std::string& jp) {
      Codec<V>::load(access(*static_cast<T*>(static_cast<Behaviour*>(self))), j, ctx, jp);
    };
    f.save = [access](const void* self) {
      return Codec<V>::save(
          access(*const_cast<T*>(static_cast<const T*>(static_cast<const Behaviour*>(self)))));
    };
    f.nameRefs = [access, name](void* self) {
      Codec<V>::nameRefs(access(*static_cast<T*>(static_cast<Behaviour*>(self))), name);
    };
    d_.fields.push_back(std::move(f));
    return *this;
  }

  /// A field a base component type declares, listed in this type's table.
  template <class V, class B>
  requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) TypeInfo& field(const char* name,
                                                                             V B::*member) {
    return field(name, static_cast<V T::*>(member));
  }

  template <class V>
  TypeInfo& staticField(const char* name, V* ptr) {
    FieldInfo f;
    f.name = name;
    f.typeName = Codec<V>::name();
    f.isStatic = true;
    f.load = [ptr](void*, const json& j, LoadContext& ctx, const std::string& jp) {
      Codec<V>::load(*ptr, j, ctx, jp);
    };
    f.save = [ptr](const void*) { return Codec<V>::save(*ptr); };
    f.nameRefs = [ptr, name](void*) { Codec<V>::nameRefs(*ptr, name); };
    d_.statics.push_back(std::move(f));
    return *this;
  }

  TypeInfo& op(const char* name, void (T::*fn)()) {
    return add(name, ArgKind::None, [fn](T& t, const OpArg&) { (t.*fn)(); });
  }
  TypeInfo& op(const char* name, void (T::*fn)(int)) {
    return add(name, ArgKind::Int, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<int>(a)); });
  }
  TypeInfo& op(const char* name, void (T::*fn)(float)) {
    return add(name, ArgKind::Float, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<float>(a)); });
  }
  TypeInfo& op(const char* name, void (T::*fn)(bool)) {
    return add(name, ArgKind::Bool, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<bool>(a)); });
  }
  TypeInfo& op(const char* name, void (T::*fn)(std::string)) {
    return add(name, ArgKind::String,
               [fn](T& t, const OpArg& a) { (t.*fn)(std::get<std::string>(a)); });
  }
  TypeInfo& op(const char* name, void (T::*fn)(const std::string&)) {
    return add(name, ArgKind::String,
               [fn](T& t, const OpArg& a) { (t.*fn)(std::get<std::string>(a)); });
  }
  /// A sequence operation: calling it by name starts the sequence on this component.
  TypeInfo& op(const char* name, Sequence (T::*fn)()) {
    std::string n = name;
    return add(name, ArgKind::None,
               [fn, n](T& t, const OpArg&) { t.startSequence(std::move((t.*fn)()).named(n)); });
  }

  /// An operation given as a function of the component: tables of operations named by data.
  TypeInfo& opCall(const std::string& name, std::function<void(T&)> fn) {
    d_.ops.push_back(
        {name, ArgKind::None, [fn](Behaviour& b, const OpArg&) { fn(static_cast<T&>(b)); }});
    return *this;
  }

  /// Copies the fields and operations of a base component type that was described before.
  template <class B>
  TypeInfo& inherit() {
    TypeInfo<B> tmp(d_);
    B::describe(tmp);
    return *this;
  }

 private:
  TypeInfo& add(const char* name, ArgKind kind, std::function<void(T&, const OpArg&)> f) {
    d_.ops.push_back({name, kind, [f](Behaviour& b, const OpArg& a) { f(static_cast<T&>(b), a); }});
    return *this;
  }
  TypeDesc& d_;
};

/// All registered component types of the process.
class Registry {
 public:
  template <class T>
  TypeDesc& add(const char* name) {
    if (auto it = byType_.find(typeid(T)); it != byType_.end()) return *it->second;
    auto d = std::make_unique<TypeDesc>();
    d->name = name;
    d->type = typeid(T);
    d->create = [] {
      auto b = std::unique_ptr<Behaviour>(new T());
      b->takeCallbacks(callbacksOf<T>());
      return b;
    };
    TypeInfo<T> info(*d);
    T::describe(info);
    TypeDesc* raw = d.get();
    byName_[name] = raw;
    byType_[typeid(T)] = raw;
    all_.push_back(std::move(d));
    return *raw;
  }
  const TypeDesc* find(std::string_view name) const;
  const TypeDesc* of(const std::type_info& t) const;
  const std::vector<std::unique_ptr<TypeDesc>>& all() const { return all_; }

 private:
  std::vector<std::unique_ptr<TypeDesc>> all_;
  std::map<std::string, TypeDesc*, std::less<>> byName_;
  std::map<std::type_index, TypeDesc*> byType_;
};

/// The process registry (types register once; later registrations of a type are ignored).
Registry& registry();

/// A "Type.field" or "Type.field[index]" spelling, looked up in the registry.
struct FieldSpec {
  const TypeDesc* type = nullptr;
  const FieldInfo* field = nullptr;  ///< a member field, or a static when isStatic
  bool isStatic = false;
  int index = -1;  ///< the element asked for, -1 for the whole field
};
/// Reads a spelling; nullopt with `why` naming the fault (no dot, unknown type, no such field,
/// a malformed index).
std::optional<FieldSpec> parseFieldSpec(std::string_view spec, std::string& why);

/// A member field of one live component.
struct ResolvedField {
  Behaviour* component = nullptr;  ///< null when none was found (why says so)
  const FieldInfo* info = nullptr;
};
/// The field "Type.field" of the first component of that type on `holder`.
ResolvedField resolveField(SceneObject& holder, std::string_view spec, std::string& why);

/// One call of a binding list: an operation on a component of a target object.
struct Binding {
  Ref<SceneObject> target;
  Ref<Behaviour> component;  ///< empty for the object's own operations (SetActive)
  std::string op;            ///< operation name as written ("Type.Op" or "Op")
  const OpInfo* info = nullptr;
  OpArg arg;
  bool dynamic = false;  ///< takes the sender's value (a slider's) instead of a fixed argument
};

/// A scene-wired list of calls (button clicks, slider changes, zone events).
class Event {
 public:
  std::vector<Binding> calls;
  /// Runs every call in order; a failing call is logged and the rest still run.
  void invoke() const;
  /// Runs every call with a float (slider value) for calls whose operation takes one and has no
  /// fixed argument.
  void invoke(float dynamicValue) const;
  bool empty() const { return calls.empty(); }
};

/// Element i of a list set by scene data; a short list throws std::out_of_range naming the field
/// ("field has no entry i (n entries)"), so the log names the scene setting instead of a crash.
template <class V>
V& sceneEntry(std::vector<V>& list, int index, const std::string& field) {
  if (index < 0 || index >= static_cast<int>(list.size()))
    throw std::out_of_range(field + " has no entry " + std::to_string(index) + " (" +
                            std::to_string(list.size()) + " entries)");
  return list[static_cast<size_t>(index)];
}
template <class V>
const V& sceneEntry(const std::vector<V>& list, int index, const std::string& field) {
  return sceneEntry(const_cast<std::vector<V>&>(list), index, field);
}

/// Calls a named operation of a component with an argument (checked against its kind).
void callOp(Behaviour& b, const OpInfo& op, const OpArg& arg);
/// Finds a named operation on a component's type; nullptr when it has none.
const OpInfo* findOp(const Behaviour& b, std::string_view name);

// ---- codecs ----
template <>
struct Codec<int> {
  static const char* name() { return "int"; }
  static void load(int& v, const json& j, LoadContext& c, const std::string& jp);
  static json save(int v) { return v; }
  static void nameRefs(int&, const char*) {}
};
template <>
struct Codec<float> {
  static const char* name() { return "float"; }
  static void load(float& v, const json& j, LoadContext& c, const std::string& jp);
  static json save(float v) { return v; }
  static void nameRefs(float&, const char*) {}
};
template <>
struct Codec<double> {
  static const char* name() { return "float"; }
  static void load(double& v, const json& j, LoadContext& c, const std::string& jp);
  static json save(double v) { return v; }
  static void nameRefs(double&, const char*) {}
};
template <>
struct Codec<bool> {
  static const char* name() { return "bool"; }
  static void load(bool& v, const json& j, LoadContext& c, const std::string& jp);
  static json save(bool v) { return v; }
  static void nameRefs(bool&, const char*) {}
};
template <>
struct Codec<std::string> {
  static const char* name() { return "string"; }
  static void load(std::string& v, const json& j, LoadContext& c, const std::string& jp);
  static json save(const std::string& v) { return v; }
  static void nameRefs(std::string&, const char*) {}
};
template <>
struct Codec<Vec3> {
  static const char* name() { return "vec3"; }
  static void load(Vec3& v, const json& j, LoadContext& c, const std::string& jp);
  static json save(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
  static void nameRefs(Vec3&, const char*) {}
};
template <>
struct Codec<Vec2> {
  static const char* name() { return "vec2"; }
  static void load(Vec2& v, const json& j, LoadContext& c, const std::string& jp);
  static json save(const Vec2& v) { return json::array({v.x, v.y}); }
  static void nameRefs(Vec2&, const char*) {}
};
template <>
struct Codec<Color> {
  static const char* name() { return "color"; }
  static void load(Color& v, const json& j, LoadContext& c, const std::string& jp);
  static json save(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
  static void nameRefs(Color&, const char*) {}
};
template <>
struct Codec<Event> {
  static const char* name() { return "event"; }
  static void load(Event& v, const json& j, LoadContext& c, const std::string& jp);
  static json save(const Event& v);
  static void nameRefs(Event&, const char*) {}
};

namespace detail {
/// The registered name of a component type, for messages.
std::string typeLabel(const std::type_info& type);
json savePath(const Entity* e);
}  // namespace detail

template <class T>
struct Codec<Ref<T>> {
  static const char* name() { return "ref"; }
  static void load(Ref<T>& v, const json& j, LoadContext& c, const std::string& jp) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) {
      c.error(jp, "expected an object path string");
      return;
    }
    const std::string written = j.get<std::string>();
    std::string path = c.absolutePath(written, jp);
    if (path.empty()) return;
    c.refer(path, written, jp, [&v, path, jp](SceneObject& o, LoadContext& c) {
      if constexpr (std::is_same_v<T, SceneObject>) {
        v = &o;
      } else {
        T* t = o.get<T>();
        if (!t) c.error(jp, "'" + path + "' has no " + detail::typeLabel(typeid(T)) + " component");
        v = t;
      }
    });
  }
  static json save(const Ref<T>& v) { return detail::savePath(v.get()); }
  static void nameRefs(Ref<T>& v, const char* n) { v.setName(n); }
};

template <class V>
struct Codec<std::vector<V>> {
  static std::string name() { return std::string("array of ") + Codec<V>::name(); }
  static void load(std::vector<V>& v, const json& j, LoadContext& c, const std::string& jp) {
    if (!j.is_array()) {
      c.error(jp, "expected an array");
      return;
    }
    // Second-pass reference fills hold element addresses, so size the vector once up front.
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i)
      Codec<V>::load(v[i], j[i], c, jp + "/" + std::to_string(i));
  }
  static json save(const std::vector<V>& v) {
    json a = json::array();
    for (const auto& e : v) a.push_back(Codec<V>::save(e));
    return a;
  }
  static void nameRefs(std::vector<V>& v, const char* n) {
    for (auto& e : v) Codec<V>::nameRefs(e, n);
  }
};

/// The names scene data uses for the values of an enum field: specialise next to the enum with
/// `static constexpr std::pair<E, const char*> values[] = {{E::A, "A"}, ...};`.
template <class E>
struct EnumNames;

/// Enums travel by name ("BottomToTop"); the value as a number is read too, and anything that is
/// neither one of the names nor one of their values is an error at the field.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* name() { return "enum"; }
  static std::string names() {
    std::string out;
    for (const auto& [value, n] : EnumNames<E>::values)
      out += (out.empty() ? "" : ", ") + std::string(n) + " (" +
             std::to_string(static_cast<int>(value)) + ")";
    return out;
  }
  static void load(E& v, const json& j, LoadContext& c, const std::string& jp) {
    for (const auto& [value, n] : EnumNames<E>::values)
      if ((j.is_string() && j.get<std::string>() == n) ||
          (j.is_number_integer() && j.get<long long>() == static_cast<long long>(value))) {
        v = value;
        return;
      }
    c.error(jp,
            (j.is_string() || j.is_number() ? j.dump() + " is not " : std::string("expected ")) +
                "one of " + names());
  }
  static json save(E v) {
    for (const auto& [value, n] : EnumNames<E>::values)
      if (value == v) return n;
    return static_cast<int>(v);
  }
  static void nameRefs(E&, const char*) {}
};

/// Structs with a static describeFields(StructInfo<S>&) travel as JSON objects.
template <class S>
class StructInfo {
 public:
  template <class V>
  StructInfo& field(const char* name, V S::*member) {
    Entry e;
    e.name = name;
    e.load = [member](S& s, const json& j, LoadContext& c, const std::string& jp) {
      Codec<V>::load(s.*member, j, c, jp);
    };
    e.save = [member](const S& s) { return Codec<V>::save(s.*member); };
    e.nameRefs = [member, name](S& s) { Codec<V>::nameRefs(s.*member, name); };
    entries.push_back(std::move(e));
    return *this;
  }
  struct Entry {
    std::string name;
    std::function<void(S&, const json&, LoadContext&, const std::string&)> load;
    std::function<json(const S&)> save;
    std::function<void(S&)> nameRefs;
  };
  std::vector<Entry> entries;
};

template <class S>
struct Codec<S, std::void_t<decltype(S::describeFields(std::declval<StructInfo<S>&>()))>> {
  static const StructInfo<S>& info() {
    static StructInfo<S> i = [] {
      StructInfo<S> s;
      S::describeFields(s);
      return s;
    }();
    return i;
  }
  static const char* name() { return "struct"; }
  static void load(S& v, const json& j, LoadContext& c, const std::string& jp) {
    if (!j.is_object()) {
      c.error(jp, "expected an object");
      return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool found = false;
      for (const auto& e : info().entries)
        if (e.name == it.key()) {
          e.load(v, it.value(), c, jp + "/" + it.key());
          found = true;
        }
      if (!found) c.error(jp + "/" + it.key(), "unknown field '" + it.key() + "'");
    }
    nameRefs(v, "");
  }
  static json save(const S& v) {
    json o = json::object();
    for (const auto& e : info().entries) o[e.name] = e.save(v);
    return o;
  }
  static void nameRefs(S& v, const char*) {
    for (const auto& e : info().entries) e.nameRefs(v);
  }
};

}  // namespace sw
