// The installed SDKs and the sdk folder's registration.
#include "platform/sdk/sdk.h"

#include "platform/sdk/house_ad_screen.h"

namespace sw::sdk {

Sdk& installed() {
  // Built on the first call with all three pointers null; every call returns this same object by
  // reference, so a pointer set through it is seen by all callers.
  static Sdk s;
  return s;
}

const char* dependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    // Leaves the switch to share the final return, which also answers for a number outside the
    // enum, so the result is never null.
    case DependencyStatus::UnavailableOther:
      break;
  }
  return "UnavailableOther";
}

}  // namespace sw::sdk

namespace sw {
void registerSdkTypes(Registry& r) {
  r.add<HouseAdScreen>("HouseAdScreen");
}
}  // namespace sw
