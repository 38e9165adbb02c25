// The general script commands that are not part of the player's core loop.
#pragma once
#include <map>
#include <string>

#include "platform/automation/script.h"

namespace sw {

/// Adds `expect-color REF RRGGBB[AA]` (an object's Image colour),
/// `wait-until REF active|inactive SECONDS` (frames until an object shows or hides),
/// `axis NAME VALUE|release` (pins a pointer axis) and `key NAME [down|up]` (a key or pad button
/// pressed and released, or only pressed or released, through the engine's key table).
void addGeneralScriptCommands(std::map<std::string, ScriptRunner::Command>& commands);

}  // namespace sw
