// The game's one way to the ads and analytics service: by its registered name, so the menus and
// the levels run the same with or without it.
#pragma once
#include <string>

#include "platform/engine/engine.h"

namespace sw::ads {

/// The live "AdsManager" component of the loaded scenes, or nullptr when there is none.
Behaviour* service();
/// True when the ad service exists.
inline bool alive() {
  return service() != nullptr;
}
/// Calls an operation of the ad service by name (with an optional argument); false when absent.
bool call(const std::string& op, const OpArg& arg = {});
/// Writes a field of the ad service ("Option", "revive"); false when absent.
bool set(const std::string& field, const json& value);
/// Reads a bool field of the ad service; false when absent.
bool flag(const std::string& field);
/// Sends an analytics event through the service's LogEvent when it exists. Every event also
/// lands in the log ("event NAME", or "event NAME skipped: no ads service").
void logEvent(const std::string& name);

}  // namespace sw::ads
