// Registration of the service components.
#include "services/services.h"

#include "services/ads_manager.h"
#include "services/audio_manager.h"

namespace sw {

void registerServiceTypes(Registry& r) {
  r.add<AudioManager>("AudioManager");
  r.add<AdsManager>("AdsManager");
}

}  // namespace sw
