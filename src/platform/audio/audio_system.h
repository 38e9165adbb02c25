// The per-engine sound system: owns the backend and keeps every source's voices in step each frame.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/engine/engine.h"

namespace sw {

class AudioSource;

/// engine.service<AudioSystem>(). Silent until a front end hands it a real backend.
///
/// Sound follows real (unscaled) time, not the time scale: the pause runs the game at 0.001
/// and silences it through the master volume, and the complete panel stops time at 0 while its
/// jingle must still be heard. playDelayed counts real seconds for the same reason.
class AudioSystem final : public System {
 public:
  /// Starts with the silent backend.
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  /// The backend every source plays through.
  AudioBackend& backend() { return *backend_; }
  /// Replaces the backend (nullptr keeps the current one); what played on the old one stops.
  void setBackend(std::unique_ptr<AudioBackend> backend);

  /// Each frame: master volume to the listener, source changes to their voices, real time to the
  /// backend.
  void afterLateUpdate() override;

  /// An enabled source joins the per-frame step (AudioSource::onEnable).
  void attach(AudioSource& s);
  /// A disabled source leaves it (AudioSource::onDisable).
  void detach(AudioSource& s);

 private:
  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
};

}  // namespace sw
