// The "level" expander: a level file's track-relative items become objects under the level root.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/reflection.h"

namespace sw {

/// Expands {"expand": {"kind": "level", "file": "levels/x.json"}} (or an inline "level" object)
/// into the node's children; errors name the level file and the item.
json expandLevel(const json& node, LoadContext& ctx, const std::string& jsonPath);
/// The reference fields of GameManger one level item fills, each with the JSON pointer inside the
/// item that fills it: "/name" for an item named like a reference field, "/refs/<field>" for each
/// of its "refs" that names a field. Needs GameManger registered.
std::vector<std::pair<std::string, std::string>> levelItemFills(const json& item);
/// Registers the expander with the scene loader.
void registerLevelExpander();

}  // namespace sw
