// The OpenAL sound output for the desktop front end.
#pragma once
#include <memory>

#include "platform/audio/audio_backend.h"

namespace sw {

/// An OpenAL backend on the default device, or nullptr (with one log line) when no device opens.
std::unique_ptr<AudioBackend> makeOpenAlBackend();

}  // namespace sw
