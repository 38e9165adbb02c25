// Prefab templates: a JSON file under content/prefabs with "$name" parameters, filled per use.
#pragma once
#include <string>

#include "platform/engine/reflection.h"

namespace sw {

/// Expands a node `{"expand": {"kind": "menuPrefab", "prefab": NAME, "args": {...}}, ...}`: reads
/// content/prefabs/NAME.json, fills its parameters from its "defaults" and the args, and lays
/// the node's own keys over it (its children and components after the prefab's). A missing or
/// unknown argument is an error at `jsonPath`; a bad file throws naming it.
json expandPrefabTemplate(const json& node, LoadContext& ctx, const std::string& jsonPath);

}  // namespace sw
