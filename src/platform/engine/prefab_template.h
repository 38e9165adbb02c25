// Prefabs: JSON files under content/ placed by "include" (optionally with "$name" parameters)
// or by a "menuPrefab" expansion, laid under the placing node's own keys.
#pragma once
#include <string>

#include "platform/engine/reflection.h"

namespace sw {

/// Applies a node's `"include": "dir/file.json"` (with optional `"args"` for the file's "$name"
/// parameters): the file's object with the node's keys laid over it, its children and components
/// after the file's. Records where each part was written so errors name the file; null (with the
/// error recorded) when the file cannot be used. Scene loading places prefab files through this
/// function and expandPrefabTemplate only.
json includePrefab(const json& node, LoadContext& ctx, const std::string& jsonPath);

/// Expands a node `{"expand": {"kind": "menuPrefab", "prefab": NAME, "args": {...}}, ...}`: reads
/// content/prefabs/NAME.json, fills its parameters from its "defaults" and the args, and lays
/// the node's own keys over it (its children and components after the prefab's). A missing or
/// unknown argument is an error at `jsonPath`; a bad file throws naming it.
json expandPrefabTemplate(const json& node, LoadContext& ctx, const std::string& jsonPath);

}  // namespace sw
