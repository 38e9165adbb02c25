// The audio folder's public surface: clips, sources, the listener, the system and its registration.
#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/listener.h"

namespace sw {

/// Registers "AudioSource" (and checks its clip names at load).
void registerAudioTypes(Registry& r);

}  // namespace sw
