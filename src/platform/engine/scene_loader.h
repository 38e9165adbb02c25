// Two-pass scene building from JSON: create everything, then resolve references and bindings.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/engine.h"

namespace sw {

/// An object placed with "onDemand": true, whose contents wait until it is first shown or asked
/// for (Engine::buildPart). It keeps what its build needs: the placing node and where it was
/// written, and the references from the rest of the scene that point into it.
struct ScenePart {
  Handle shell;  ///< the object that stands for the part until it is built
  json node;     ///< the placing node as written
  std::string jsonPath, file;
  std::vector<std::pair<std::string, SourceSpot>> sources;  ///< mapped spots at and below it
  std::string prefabRoot;                                   ///< where relative paths start
  std::vector<std::string> includeChain;
  int filesExpanded = 0;
  int depth = 0;
  bool isPrefabRoot = false;
  std::vector<PendingRef> waiting;  ///< references into the part, filled when it is built
};

class SceneLoader {
 public:
  /// Turns a node with an "expand" key into ordinary object JSON (levels, tracks, prefabs), or null
  /// after recording why it cannot. It maps the parts it makes to the spots they come from
  /// (LoadContext::mapSource), so errors in them name the file the author wrote.
  using Expander =
      std::function<json(const json& node, LoadContext& ctx, const std::string& jsonPath)>;

  /// What a checking build hands back: every problem, and where each object and component was
  /// written (file and JSON pointer, through includes and expansions).
  struct BuildReport {
    std::vector<std::string> errors;
    std::unordered_map<const Entity*, SourceSpot> sources;
  };

  explicit SceneLoader(Engine& engine) : engine_(engine) {}
  /// Builds a scene without running any callback; throws SceneLoadError listing every problem.
  /// With a report, the problems go there instead and the scene comes back as far as it was built
  /// (for checks only: unresolved references stay empty).
  std::unique_ptr<Scene> build(const json& data, const std::string& name, const std::string& file,
                               BuildReport* report = nullptr);
  /// Registers an expander for nodes whose "expand" object has this "kind".
  static void registerExpander(const std::string& kind, Expander f);
  /// Names the parts (objects placed with "onDemand") a freshly built scene needs at once, so that
  /// they are built within the load and their errors fail it. A checking build (with a report)
  /// builds every part in place instead.
  using NeededParts = std::function<std::vector<SceneObject*>(Scene& scene)>;
  static void registerNeededParts(const std::string& name, NeededParts f);
  /// Builds the contents of a part now (nothing for an object that is not one, or is built);
  /// throws SceneLoadError naming the file and spot of every problem.
  void buildPart(SceneObject& shell);

 private:
  void buildObject(const json& node, Scene& scene, SceneObject* parent, LoadContext& ctx,
                   const std::string& jp, int depth, bool prefabRoot, SceneObject* into = nullptr);
  void placePart(const json& node, Scene& scene, SceneObject* parent, LoadContext& ctx,
                 const std::string& jp, int depth, bool prefabRoot);
  void prepare(LoadContext& ctx, Scene& scene, std::vector<std::function<void()>>& deferred);
  /// An object's "fills": it (or a part of it) becomes the value of a reference field elsewhere.
  void fillFields(const json& fills, LoadContext& ctx, const std::string& jp);
  static ScenePart* partOf(Scene& scene, const SceneObject& shell);
  Engine& engine_;
  BuildReport* report_ = nullptr;
};

/// Writes one field of a component from JSON outside a scene load (automation `set`).
void setFieldFromJson(Behaviour& b, const FieldInfo& f, const json& value);

/// The object a reference "Type.field" or "Type.field[i]" holds: the field of the first live
/// component of Type in the loaded scenes, or a static. Null, with why, when the spelling is
/// wrong, no such component lives or the reference is unset.
SceneObject* referencedObject(Engine& engine, std::string_view spec, std::string& why);
/// Writes "Type.field" (the first live component's, or a static) from JSON; empty, or why not.
std::string writeLiveField(Engine& engine, std::string_view spec, const json& value);

}  // namespace sw
