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

/// What a key or pad button would do if pressed now, for `print key NAME`: "ACTION PATH" (the
/// control it would act on: "slider_step /Canvas/HUD/Throttle", "confirm /Canvas/Menu/Play"),
/// "focus DIR", with " (refused: why)" when that control would ignore it, or "none" when nothing
/// here answers to it. Look-only: a test typing real keys waits for this before each key, since a
/// key the game cannot take yet is lost. Empty with `error` set for a name no key has.
std::string keyAnswer(Engine& engine, const std::string& name, std::string& error);

}  // namespace sw
