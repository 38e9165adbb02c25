// The "level" expander: a level file's track-relative items become objects under the level root.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {

/// Expands {"expand": {"kind": "level", "file": "levels/x.json"}} (or an inline "level" object)
/// into the node's children; errors name the level file and the item.
json expandLevel(const json& node, LoadContext& ctx, const std::string& jsonPath);
/// Registers the expander with the scene loader.
void registerLevelExpander();

}  // namespace sw
