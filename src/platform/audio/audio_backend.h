// The sound output behind the audio sources: voices started, updated and stopped per source.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/audio/audio_clip.h"

namespace sw {

/// Identifies one playing (or scheduled) voice of a backend; 0 is never a voice.
using VoiceId = uint32_t;

/// What a voice sounds like right now; gain already includes the source's mute and one-shot scale.
struct VoiceParams {
  float gain = 1;   ///< 0..1
  float pitch = 1;  ///< playback rate; 2 plays an octave up in half the time
  bool loop = false;
};

/// A sound output. All calls come from the main thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Short name for the log ("silent", "openal").
  virtual std::string name() const = 0;
  /// A source that may play this clip was enabled: a real output starts decoding it now, away
  /// from the frame, so its first play does not wait; the silent one reads nothing.
  virtual void prepare(const AudioClip& clip) { (void)clip; }
  /// Starts a clip from its beginning after delaySeconds of real time; returns its voice (0 on
  /// failure).
  virtual VoiceId start(const AudioClip& clip, const VoiceParams& params,
                        double delaySeconds = 0) = 0;
  /// Changes gain, pitch or looping of a voice; unknown voices are ignored.
  virtual void update(VoiceId voice, const VoiceParams& params) = 0;
  /// Holds (true) or resumes (false) a voice where it is.
  virtual void setPaused(VoiceId voice, bool paused) = 0;
  /// Ends a voice now; its id never plays again.
  virtual void stop(VoiceId voice) = 0;
  /// True while a voice is scheduled, sounding or paused; false once it ended or was stopped.
  virtual bool playing(VoiceId voice) const = 0;
  /// Seconds into the clip of a voice (0 while scheduled or unknown).
  virtual float position(VoiceId voice) const = 0;
  /// The master volume, applied on top of every voice.
  virtual void setListenerGain(float gain) = 0;
  /// Lets real time pass: scheduled voices start, finished ones are reaped.
  virtual void advance(double seconds) = 0;
  /// Number of voices still alive (scheduled, sounding or paused).
  virtual int voiceCount() const = 0;
};

/// No sound at all, but the same timing: a clip ends after its length divided by its pitch. Only
/// each clip's length is read; nothing is decoded.
class SilentBackend final : public AudioBackend {
 public:
  std::string name() const override { return "silent"; }
  VoiceId start(const AudioClip& clip, const VoiceParams& params, double delaySeconds = 0) override;
  void update(VoiceId voice, const VoiceParams& params) override;
  void setPaused(VoiceId voice, bool paused) override;
  void stop(VoiceId voice) override;
  bool playing(VoiceId voice) const override;
  float position(VoiceId voice) const override;
  void setListenerGain(float gain) override { listenerGain_ = gain; }
  void advance(double seconds) override;
  int voiceCount() const override { return static_cast<int>(voices_.size()); }
  /// The last master volume handed in (tests).
  float listenerGain() const { return listenerGain_; }
  /// The gain a voice was last given, or -1 when it is not alive (tests).
  float gainOf(VoiceId voice) const;

 private:
  struct Voice {
    double length = 0;  // seconds at pitch 1
    double position = 0;
    double delay = 0;
    VoiceParams params;
    bool paused = false;
  };
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  float listenerGain_ = 1;
};

}  // namespace sw
