// The silent backend: voices that only keep time.
#include "platform/audio/audio_backend.h"

#include <cmath>

namespace sw {

VoiceId SilentBackend::start(const AudioClip& clip, const VoiceParams& params,
                             double delaySeconds) {
  Voice v;
  // Asking for the length needs the clip's samples, so this can wait for their synthesis even
  // though nothing sounds.
  v.length = clip.length();
  v.delay = delaySeconds > 0 ? delaySeconds : 0;
  v.params = params;
  const VoiceId id = next_++;
  // The unsigned counter wraps to 0 after its largest value, and 0 must never name a voice.
  if (next_ == 0) next_ = 1;
  voices_[id] = v;
  return id;
}

void SilentBackend::update(VoiceId voice, const VoiceParams& params) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void SilentBackend::setPaused(VoiceId voice, bool paused) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void SilentBackend::stop(VoiceId voice) {
  voices_.erase(voice);
}

// Being in the map is what counts as alive, because stop() and advance() erase ended voices.
bool SilentBackend::playing(VoiceId voice) const {
  return voices_.count(voice) != 0;
}

float SilentBackend::position(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0f : static_cast<float>(it->second.position);
}

float SilentBackend::gainOf(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? -1.0f : it->second.params.gain;
}

// The delay is used up first and the rest moves the clip: with 0.5 s of delay left and pitch 2,
// advancing 2 s moves the position by 3 s. A paused voice gets no time, so its delay stands still
// too.
void SilentBackend::advance(double seconds) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    double dt = seconds;
    if (v.paused) dt = 0;
    if (v.delay > 0) {
      const double used = std::min(v.delay, dt);
      v.delay -= used;
      dt -= used;
    }
    // A pitch of 0 (or below) holds the clip where it is, as a stalled tape would.
    if (v.params.pitch > 0) v.position += dt * v.params.pitch;
    bool ended = false;
    // Looping keeps the overshoot: position 5 in a 2 s clip becomes 1. An empty clip ends even
    // when looping, as fmod by 0 is not a number.
    if (v.position >= v.length) {
      if (v.params.loop && v.length > 0)
        v.position = std::fmod(v.position, v.length);
      else
        ended = true;
    }
    it = ended ? voices_.erase(it) : std::next(it);
  }
}

}  // namespace sw
