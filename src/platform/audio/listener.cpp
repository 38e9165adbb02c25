// Master listener volume storage.
#include "platform/audio/listener.h"

namespace sw {
float AudioListener::volume = 1.0f;
}
