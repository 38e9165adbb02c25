// The SDKs of this run and the registration of the sdk folder's component types.
#pragma once
#include "platform/engine/reflection.h"
#include "platform/sdk/analytics_service.h"
#include "platform/sdk/primary_ad_network.h"
#include "platform/sdk/secondary_ad_network.h"

namespace sw::sdk {

/// The networks and the analytics service the game talks to; any may be absent.
struct Sdk {
  PrimaryAdNetwork* primary = nullptr;
  SecondaryAdNetwork* secondary = nullptr;
  AnalyticsService* analytics = nullptr;
};

/// The SDKs installed for this process (set by the session that owns them).
Sdk& installed();

}  // namespace sw::sdk

namespace sw {
/// Registers the sdk folder's component types (the house-ad screen).
void registerSdkTypes(Registry& r);
}  // namespace sw
