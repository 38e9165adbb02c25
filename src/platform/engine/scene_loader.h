// Two-pass scene building from JSON: create everything, then resolve references and bindings.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/engine.h"

namespace sw {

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

 private:
  void buildObject(const json& node, Scene& scene, SceneObject* parent, LoadContext& ctx,
                   const std::string& jp, int depth, bool prefabRoot);
  Engine& engine_;
  BuildReport* report_ = nullptr;
};

/// Writes one field of a component from JSON outside a scene load (automation `set`).
void setFieldFromJson(Behaviour& b, const FieldInfo& f, const json& value);

}  // namespace sw
