// The front end's one way to the ads and analytics service: by name, and skipped when it is absent.
#pragma once
#include <string>

#include "platform/engine/engine.h"

namespace sw::frontend {

/// The live "AdsManager" component of the loaded scenes, or nullptr while the game has none.
Behaviour* adsService();
/// Calls an ads operation when the service exists; false, and nothing happens, when it does not.
bool adsCall(const std::string& op, const OpArg& arg = {});
/// Reads a bool field of the service ("once"); false when the service or the field is absent.
bool adsFlag(const std::string& field);
/// Writes an int field of the service ("Option"); false when the service is absent.
bool adsSet(const std::string& field, int value);
/// Sends an analytics event through the service's LogEvent when it exists. Every event also
/// lands in the log ("event NAME", or "event NAME skipped: no ads service").
void sendEvent(const std::string& name);

}  // namespace sw::frontend
