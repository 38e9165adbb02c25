// Two-pass scene building from JSON: create everything, then resolve references and bindings.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace sw {

class SceneLoader {
 public:
  /// Turns a node with an "expand" key into ordinary object JSON (levels, tracks, prefabs).
  using Expander =
      std::function<json(const json& node, LoadContext& ctx, const std::string& jsonPath)>;

  explicit SceneLoader(Engine& engine) : engine_(engine) {}
  /// Builds a scene without running any callback; throws SceneLoadError listing every problem.
  std::unique_ptr<Scene> build(const json& data, const std::string& name, const std::string& file);
  /// Registers an expander for nodes whose "expand" object has this "kind".
  static void registerExpander(const std::string& kind, Expander f);

 private:
  void buildObject(const json& node, Scene& scene, SceneObject* parent, LoadContext& ctx,
                   const std::string& jp, int depth);
  Engine& engine_;
};

/// Writes one field of a component from JSON outside a scene load (automation `set`).
void setFieldFromJson(Behaviour& b, const FieldInfo& f, const json& value);

}  // namespace sw
