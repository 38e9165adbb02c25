// A component that plays clips: one main clip (play/stop/pause) plus any number of one-shots.
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/engine/engine.h"

namespace sw {

/// An audio source ("AudioSource"). Sound runs in real time; a disabled source plays nothing.
class AudioSource : public Behaviour {
 public:
  std::string clip;          ///< library clip name of the main clip ("" plays nothing)
  float volume = 1;          ///< 0..1; values outside are clamped when heard
  float pitch = 1;           ///< playback rate of the main clip and the one-shots
  bool loop = false;         ///< the main clip repeats until stopped
  bool playOnAwake = false;  ///< starts the main clip whenever the source becomes enabled
  bool mute = false;         ///< silences without stopping

  /// Plays the main clip from its beginning (restarting it if it already plays).
  void play();
  /// Plays the main clip from its beginning after the given real seconds.
  void playDelayed(float seconds);
  /// Plays a library clip once on a voice of its own; the main clip keeps playing.
  void playOneShot(const std::string& clipName, float volumeScale = 1);
  /// Plays a clip once on a voice of its own (nullptr logs and plays nothing).
  void playOneShot(const AudioClip* oneShot, float volumeScale = 1);
  /// Ends the main clip and every one-shot of this source.
  void stop();
  /// Holds the main clip where it is; play() restarts it, unPause() resumes it.
  void pause();
  /// Resumes a paused main clip.
  void unPause();
  /// True while the main clip or any one-shot is scheduled, sounding or paused.
  bool isPlaying() const;
  /// Seconds into the main clip (0 when it is not playing).
  float time() const;
  /// Sets the volume, clamped to 0..1.
  void setVolume(float v);
  /// Number of live one-shot voices (tests).
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

  /// Clamps a volume written by scene data.
  void awake() override;
  /// Joins the sound system; starts the main clip when playOnAwake.
  void onEnable() override;
  /// Stops everything this source plays and leaves the sound system.
  void onDisable() override;

  // Operations for scene bindings: Play, Stop, PlayDelayed(float), PlayOneShot(string).
  void Play() { play(); }
  void Stop() { stop(); }
  void PlayDelayed(float seconds) { playDelayed(seconds); }
  void PlayOneShot(const std::string& clipName) { playOneShot(clipName); }

  /// The reflection table: the six fields above and the four operations.
  static void describe(TypeInfo<AudioSource>& t);

 private:
  friend class AudioSystem;
  struct OneShot {
    VoiceId voice = 0;
    float scale = 1;
  };
  VoiceParams mainParams() const;
  VoiceParams oneShotParams(float scale) const;
  AudioClip* mainClip() const;
  void startMain(double delay);
  /// Pushes current volume and pitch to the voices and forgets the ended ones (AudioSystem, per
  /// frame).
  void sync(AudioBackend& backend);
  /// Forgets every voice without touching a backend (the backend was replaced).
  void dropVoices();

  VoiceId main_ = 0;
  std::vector<OneShot> oneShots_;
  bool warnedUnknownClip_ = false;
};

}  // namespace sw
