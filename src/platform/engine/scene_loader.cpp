// Scene JSON to objects: includes, expanders, components, fields, then the reference pass.
#include "platform/engine/scene_loader.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/engine/json_read.h"
#include "platform/engine/prefab_template.h"

namespace sw {
namespace {
std::map<std::string, SceneLoader::Expander>& expanders() {
  // Prefab templates are the engine's own; levels and tracks register theirs.
  static std::map<std::string, SceneLoader::Expander> m = {{"menuPrefab", expandPrefabTemplate}};
  return m;
}

// A scene may expand this many files in all; more means a prefab that includes itself by a
// longer way round than the chain shows, or a content mistake that would not fit in memory.
constexpr int kMaxFilesPerScene = 4096;

// Holds the files a node was expanded from on the include chain while its objects are built;
// refuses a file that is already on the chain (it would include itself for ever) and a scene
// that expands more files than the budget.
class ChainGuard {
 public:
  // `at` is where the include or expansion was written, taken before the node maps to its file.
  ChainGuard(LoadContext& ctx, const SourceSpot& at) : ctx_(ctx) {
    std::vector<std::string> files = std::exchange(ctx.filesRead, {});
    for (const std::string& f : files) {
      if (std::find(ctx.includeChain.begin(), ctx.includeChain.end(), f) !=
          ctx.includeChain.end()) {
        std::string chain;
        for (const std::string& c : ctx.includeChain) chain += c + " -> ";
        ctx.errorIn(at, f + " includes itself: " + chain + f);
        ok_ = false;
        return;
      }
      if (++ctx.filesExpanded > kMaxFilesPerScene) {
        ctx.errorIn(at, "more than " + std::to_string(kMaxFilesPerScene) +
                            " files included or expanded in one scene (at " + f + ")");
        ok_ = false;
        return;
      }
      ctx.includeChain.push_back(f);
      ++pushed_;
    }
  }
  ~ChainGuard() { ctx_.includeChain.resize(ctx_.includeChain.size() - pushed_); }
  ChainGuard(const ChainGuard&) = delete;
  ChainGuard& operator=(const ChainGuard&) = delete;
  /// False when the node must not be built.
  bool ok() const { return ok_; }

 private:
  LoadContext& ctx_;
  size_t pushed_ = 0;
  bool ok_ = true;
};

Vec3 readVec3(const json& j, LoadContext& ctx, const std::string& jp) {
  Vec3 v{0, 0, 0};
  Codec<Vec3>::load(v, j, ctx, jp);
  return v;
}

}  // namespace

void SceneLoader::registerExpander(const std::string& kind, Expander f) {
  expanders()[kind] = std::move(f);
}

namespace {
std::map<std::string, SceneLoader::NeededParts>& neededParts() {
  static std::map<std::string, SceneLoader::NeededParts> m;
  return m;
}
}  // namespace

ScenePart* SceneLoader::partOf(Scene& scene, const SceneObject& shell) {
  for (auto& p : scene.parts_)
    if (p->shell == shell.handle()) return p.get();
  return nullptr;
}

void SceneLoader::registerNeededParts(const std::string& name, NeededParts f) {
  neededParts()[name] = std::move(f);
}

void SceneLoader::prepare(LoadContext& ctx, Scene& scene,
                          std::vector<std::function<void()>>& deferred) {
  ctx.deferred = &deferred;
  Scene* raw = &scene;
  ctx.resolve = [this, raw](std::string_view path) -> SceneObject* {
    if (SceneObject* o = raw->find(path)) return o;
    return engine_.persistentScene().find(path);
  };
  ctx.waitFor = [raw](PendingRef& ref) {
    SceneObject* shell = raw->unbuiltPartOn(ref.path);
    ScenePart* part = shell ? partOf(*raw, *shell) : nullptr;
    if (!part) return false;
    part->waiting.push_back(std::move(ref));
    return true;
  };
}

std::unique_ptr<Scene> SceneLoader::build(const json& data, const std::string& name,
                                          const std::string& file, BuildReport* report) {
  auto scene = std::make_unique<Scene>();
  scene->name = name;
  std::vector<std::function<void()>> deferred;
  LoadContext ctx;
  ctx.file = file;
  prepare(ctx, *scene, deferred);
  // A checking build builds every part where it stands, so the check covers all of them.
  if (report) ctx.waitFor = nullptr;
  report_ = report;
  if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array()) {
    ctx.error("", "expected an object with an \"objects\" array");
  } else {
    const json& objs = data["objects"];
    for (size_t i = 0; i < objs.size(); ++i)
      buildObject(objs[i], *scene, nullptr, ctx, "/objects/" + std::to_string(i), 0, false);
    for (size_t i = 0; i < deferred.size(); ++i) deferred[i]();
  }
  report_ = nullptr;
  if (report) {
    report->errors = std::move(ctx.errors);
    return scene;
  }
  if (!ctx.errors.empty()) throw SceneLoadError(file, ctx.errors);
  // Parts shown from the start, and those the scene says it needs, are built within the load;
  // a part may place parts of its own, so the list can grow while it is walked.
  for (size_t i = 0; i < scene->parts_.size(); ++i)
    if (auto* shell = static_cast<SceneObject*>(detail::lookup(scene->parts_[i]->shell));
        shell && shell->activeInHierarchy())
      buildPart(*shell);
  for (const auto& [what, need] : neededParts())
    for (SceneObject* shell : need(*scene))
      if (shell) buildPart(*shell);
  return scene;
}

void SceneLoader::buildPart(SceneObject& shell) {
  if (!shell.unbuilt_ || !shell.scene_) return;
  Scene& scene = *shell.scene_;
  ScenePart* found = partOf(scene, shell);
  shell.unbuilt_ = false;
  if (!found) return;
  // Taken out of its record, which stays behind empty: the build may place parts of its own, and
  // references that come to wait for this one from now on have nothing to wait for.
  const ScenePart part = std::move(*found);
  found->waiting.clear();
  std::vector<std::function<void()>> deferred;
  LoadContext ctx;
  ctx.file = part.file;
  prepare(ctx, scene, deferred);
  for (const auto& [path, spot] : part.sources) ctx.mapSource(path, spot);
  ctx.prefabRoot = part.prefabRoot;
  ctx.includeChain = part.includeChain;
  ctx.filesExpanded = part.filesExpanded;
  buildObject(part.node, scene, shell.parent_, ctx, part.jsonPath, part.depth, part.isPrefabRoot,
              &shell);
  for (size_t i = 0; i < deferred.size(); ++i) deferred[i]();
  // The references from the rest of the scene that waited for this part.
  for (PendingRef ref : part.waiting) {
    SceneObject* target = ctx.resolve(ref.path);
    const bool holderLives = !ref.owner || detail::lookup(ref.owner);
    if (!target && holderLives && ctx.waitFor(ref)) continue;  // into a part inside this one
    LoadContext::fillPending(ref, target, ctx.errors);
  }
  if (!ctx.errors.empty()) throw SceneLoadError(part.file, ctx.errors);
}

void SceneLoader::placePart(const json& node, Scene& scene, SceneObject* parent, LoadContext& ctx,
                            const std::string& jp, int depth, bool prefabRoot) {
  // The object stands in the tree from the start, under its own name and with its own active
  // flag, so paths to it resolve and showing it builds it.
  if (!node.contains("name") || !node["name"].is_string()) {
    ctx.error(jp + "/name", "an object built on demand needs its \"name\" where it is placed");
    return;
  }
  std::unique_ptr<SceneObject> obj(new SceneObject());
  SceneObject* o = obj.get();
  o->engine_ = &engine_;
  o->scene_ = &scene;
  o->parent_ = parent;
  o->name = node["name"].get<std::string>();
  if (o->name.find('/') != std::string::npos)
    ctx.error(jp + "/name", "object names cannot contain '/'");
  if (node.contains("active"))
    Codec<bool>::load(o->activeSelf_, node["active"], ctx, jp + "/active");
  o->unbuilt_ = true;
  if (parent)
    parent->children_.push_back(std::move(obj));
  else
    scene.roots_.push_back(std::move(obj));
  auto part = std::make_shared<ScenePart>();
  part->shell = o->handle();
  part->node = node;
  part->jsonPath = jp;
  part->file = ctx.file;
  part->sources = ctx.sourcesFrom(jp);
  part->prefabRoot = ctx.prefabRoot;
  part->includeChain = ctx.includeChain;
  part->filesExpanded = ctx.filesExpanded;
  part->depth = depth;
  part->isPrefabRoot = prefabRoot;
  scene.parts_.push_back(std::move(part));
}

void SceneLoader::buildObject(const json& rawNode, Scene& scene, SceneObject* parent,
                              LoadContext& ctx, const std::string& jp, int depth, bool prefabRoot,
                              SceneObject* into) {
  if (depth > 64) {
    ctx.error(jp, "objects nest more than 64 deep (an include or expander loops?)");
    return;
  }
  if (!rawNode.is_object()) {
    ctx.error(jp, "expected an object");
    return;
  }
  // A part built on demand: only its stand-in now (a checking build builds it in place).
  if (!into && !report_) {
    if (auto it = rawNode.find("onDemand"); it != rawNode.end() && *it == true) {
      placePart(rawNode, scene, parent, ctx, jp, depth, prefabRoot);
      return;
    }
  }
  // An included or expanded node is the root of a prefab: relative references inside it start
  // from the object it becomes. A prefab may itself include or expand another.
  ctx.filesRead.clear();
  if (rawNode.contains("include")) {
    const SourceSpot at = ctx.source(jp + "/include");
    const json node = includePrefab(rawNode, ctx, jp);
    if (node.is_null()) return;
    const ChainGuard included(ctx, at);
    if (included.ok()) buildObject(node, scene, parent, ctx, jp, depth + 1, true, into);
    return;
  }
  const json& node = rawNode;
  if (node.contains("expand")) {
    const json& ex = node["expand"];
    const std::string kind = ex.is_object() && ex.contains("kind") && ex["kind"].is_string()
                                 ? ex["kind"].get<std::string>()
                                 : std::string();
    auto it = expanders().find(kind);
    if (it == expanders().end()) {
      ctx.error(jp + "/expand", "unknown expansion kind '" + kind + "'");
      return;
    }
    const SourceSpot at = ctx.source(jp + "/expand");
    json expanded;
    try {
      expanded = it->second(node, ctx, jp);
    } catch (const std::exception& e) {
      ctx.error(jp + "/expand", e.what());
      return;
    }
    if (expanded.is_null()) return;  // the expander has said why
    expanded.erase("expand");
    const ChainGuard expandedFrom(ctx, at);
    if (!expandedFrom.ok()) return;
    buildObject(expanded, scene, parent, ctx, jp, depth + 1, true, into);
    return;
  }

  // One pass over the keys finds every part of the object (and the keys nothing reads).
  const json *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr,
             *position = nullptr, *rotation = nullptr, *scale = nullptr, *components = nullptr,
             *children = nullptr, *onDemand = nullptr, *fills = nullptr;
  const std::pair<const char*, const json**> kKnown[] = {
      {"name", &name},         {"tag", &tag},
      {"layer", &layer},       {"active", &active},
      {"position", &position}, {"rotation", &rotation},
      {"scale", &scale},       {"components", &components},
      {"children", &children}, {"onDemand", &onDemand},
      {"fills", &fills}};
  for (auto it = node.begin(); it != node.end(); ++it) {
    bool ok = false;
    for (const auto& [k, slot] : kKnown)
      if (it.key() == k) {
        *slot = &it.value();
        ok = true;
        break;
      }
    if (!ok) ctx.error(jp + "/" + it.key(), "unknown object key '" + it.key() + "'");
  }

  if (onDemand && !onDemand->is_boolean())
    ctx.error(jp + "/onDemand", "expected true (built when first shown) or false");
  // A part's stand-in becomes the object itself; its name and active flag are set already (the
  // flag may have been changed since, by the showing that builds it).
  std::unique_ptr<SceneObject> obj(into ? nullptr : new SceneObject());
  SceneObject* o = into ? into : obj.get();
  if (into) {
    if (name && name->is_string() && name->get<std::string>() != o->name)
      ctx.error(jp + "/name", "'" + name->get<std::string>() + "' is placed as '" + o->name + "'");
  } else {
    o->engine_ = &engine_;
    o->scene_ = &scene;
    o->parent_ = parent;
    if (name && name->is_string())
      o->name = name->get<std::string>();
    else
      ctx.error(jp + "/name", "every object needs a name");
    if (o->name.find('/') != std::string::npos)
      ctx.error(jp + "/name", "object names cannot contain '/'");
    if (active) Codec<bool>::load(o->activeSelf_, *active, ctx, jp + "/active");
  }
  if (tag) Codec<std::string>::load(o->tag, *tag, ctx, jp + "/tag");
  if (layer) Codec<int>::load(o->layer, *layer, ctx, jp + "/layer");
  if (position) o->setLocalPosition(readVec3(*position, ctx, jp + "/position"));
  if (rotation) o->setLocalRotation(eulerDegrees(readVec3(*rotation, ctx, jp + "/rotation")));
  if (scale) o->setLocalScale(readVec3(*scale, ctx, jp + "/scale"));
  if (obj) {
    if (parent)
      parent->children_.push_back(std::move(obj));
    else
      scene.roots_.push_back(std::move(obj));
  }
  if (report_) report_->sources[o] = ctx.source(jp);
  const std::string outerRoot = ctx.prefabRoot;
  if (prefabRoot) ctx.prefabRoot = o->path();

  if (components) {
    const json& comps = *components;
    if (!comps.is_array()) ctx.error(jp + "/components", "expected an array");
    for (size_t i = 0; comps.is_array() && i < comps.size(); ++i) {
      const json& c = comps[i];
      const std::string cp = jp + "/components/" + std::to_string(i);
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        ctx.error(cp, "a component needs a \"type\"");
        continue;
      }
      const std::string type = c["type"].get<std::string>();
      const TypeDesc* desc = registry().find(type);
      if (!desc) {
        ctx.error(cp + "/type", "unknown component type '" + type + "'");
        continue;
      }
      Behaviour* b = o->attach(desc->make(), false);
      if (report_) report_->sources[b] = ctx.source(cp);
      ctx.owner = b;
      for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
          bool e = true;
          Codec<bool>::load(e, it.value(), ctx, cp + "/enabled");
          b->enabled_ = e;
          continue;
        }
        const FieldInfo* f = desc->field(it.key());
        if (!f) {
          ctx.error(cp + "/" + it.key(), type + " has no field '" + it.key() + "'");
          continue;
        }
        f->load(b, it.value(), ctx, cp + "/" + it.key());
        f->nameRefs(b);
      }
      ctx.owner = nullptr;
    }
  }
  if (children) {
    const json& ch = *children;
    if (!ch.is_array()) ctx.error(jp + "/children", "expected an array");
    for (size_t i = 0; ch.is_array() && i < ch.size(); ++i)
      buildObject(ch[i], scene, o, ctx, jp + "/children/" + std::to_string(i), depth + 1, false);
  }
  if (fills) fillFields(*fills, ctx, jp + "/fills");
  ctx.prefabRoot = outerRoot;
}

void SceneLoader::fillFields(const json& fills, LoadContext& ctx, const std::string& jp) {
  if (!fills.is_array()) {
    ctx.error(jp, "expected an array of {target, field, value}");
    return;
  }
  for (size_t i = 0; i < fills.size(); ++i) {
    const json& f = fills[i];
    const std::string fp = jp + "/" + std::to_string(i);
    auto text = [&](const char* key) -> std::string {
      return f.is_object() && f.contains(key) && f[key].is_string() ? f[key].get<std::string>()
                                                                    : std::string();
    };
    const std::string target = text("target"), spec = text("field"), value = text("value");
    const size_t dot = spec.find('.');
    if (target.empty() || value.empty() || dot == std::string::npos) {
      ctx.error(fp,
                "a fill needs \"target\" (an object), \"field\" (\"Type.field\") and "
                "\"value\" (an object path)");
      continue;
    }
    const bool optional = f.value("optional", false);
    // Made absolute now: relative paths start from the object being built.
    const std::string targetPath = ctx.absolutePath(target, fp + "/target");
    const std::string valuePath = ctx.absolutePath(value, fp + "/value");
    if (targetPath.empty() || valuePath.empty()) continue;
    ctx.later([&ctx, targetPath, valuePath, spec, dot, optional, fp] {
      SceneObject* holder = ctx.resolve(targetPath);
      if (!holder) {
        if (!optional) ctx.error(fp + "/target", "no object at '" + targetPath + "'");
        return;
      }
      std::string why;
      const ResolvedField field = resolveField(*holder, spec, why);
      if (!field.component) {
        // An optional fill is for a holder that may lack the field; a wrong type name is not.
        if (!optional) ctx.error(fp + "/field", why);
        return;
      }
      ctx.owner = field.component;
      field.info->load(field.component, json(valuePath), ctx, fp + "/value");
      field.info->nameRefs(field.component);
      ctx.owner = nullptr;
    });
  }
}

SceneObject* referencedObject(Engine& engine, std::string_view spec, std::string& why) {
  const std::optional<FieldSpec> s = parseFieldSpec(spec, why);
  if (!s) return nullptr;
  json value;
  if (s->isStatic) {
    value = s->field->save(nullptr);
  } else if (Behaviour* b = engine.findFirst(*s->type)) {
    value = s->field->save(b);
  } else {
    why = "no live " + s->type->name + " in the loaded scenes";
    return nullptr;
  }
  if (s->index >= 0)
    value =
        value.is_array() && s->index < static_cast<int>(value.size()) ? value[s->index] : json();
  // A reference saves as the path of what it holds, or null while unset.
  if (!value.is_string()) {
    why = std::string(spec) + " is not set (" + value.dump() + ")";
    return nullptr;
  }
  SceneObject* o = engine.findObject(value.get<std::string>());
  if (!o) why = std::string(spec) + " names '" + value.get<std::string>() + "', which is gone";
  return o;
}

std::string writeLiveField(Engine& engine, std::string_view spec, const json& value) {
  std::string why;
  const std::optional<FieldSpec> s = parseFieldSpec(spec, why);
  if (!s) return why;
  if (s->index >= 0) return "'" + std::string(spec) + "' names one element, not a field";
  try {
    if (s->isStatic) {
      LoadContext ctx;
      ctx.file = "(live)";
      ctx.resolve = [&engine](std::string_view p) { return engine.findObject(p); };
      s->field->load(nullptr, value, ctx, "/" + s->field->name);
      return ctx.errors.empty() ? std::string() : ctx.errors.front();
    }
    Behaviour* b = engine.findFirst(*s->type);
    if (!b) return "no live " + s->type->name + " in the loaded scenes";
    setFieldFromJson(*b, *s->field, value);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

void setFieldFromJson(Behaviour& b, const FieldInfo& f, const json& value) {
  LoadContext ctx;
  ctx.file = "(automation)";
  Engine& e = Engine::current();
  ctx.resolve = [&e](std::string_view p) { return e.findObject(p); };
  f.load(&b, value, ctx, "/" + f.name);
  f.nameRefs(&b);
  b.fieldsEdited();
  if (!ctx.errors.empty()) throw std::runtime_error(ctx.errors.front());
}

}  // namespace sw
