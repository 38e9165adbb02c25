// The sound service: one source per effect, the music source with its two clips, and the on/off
// switches.
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"

namespace sw {

/// The run-long sound service ("AudioManager"); the first one started keeps itself, later copies
/// go.
class AudioManager : public Behaviour {
 public:
  static Ref<AudioManager> _instance;  ///< the living service, or absent

  Ref<AudioSource> bgMusicASource;  ///< music, one clip at a time
  // One effect each; the clip is the source's own.
  Ref<AudioSource> ballThrowAudioSource;
  Ref<AudioSource> collectableAudioSource;
  Ref<AudioSource> ballCollisionAudioSource;
  Ref<AudioSource> tinCollisionAudioSource;
  Ref<AudioSource> tinFallingCollisionASource;
  Ref<AudioSource> buttonClickAudioSource;
  Ref<AudioSource> rubberSqueaksAudioSource;
  Ref<AudioSource> hornAudioSource;
  Ref<AudioSource> crashAudioSource;
  Ref<AudioSource> eventsAudioSource;             ///< plays clips handed in by callers, overlapping
  Ref<AudioClip> menuBackGroundMusic;             ///< music clip of the menus
  Ref<AudioClip> gamePlayBackgroundMusic;         ///< music clip of the levels
  std::vector<Ref<AudioSource>> sfxAudioSources;  ///< the sources sfxOnOff switches

  /// Keeps the first service across scene loads; a later copy destroys its object.
  void start() override;

  // Each plays its one effect source from the beginning (nothing while that source is disabled).
  void playCollectableSound();
  void playBallThrow();
  void playBallCollision();
  void rubberSqueaksMethod();
  void playTinCollision();
  void playTinFallingCollision();
  void playButtonClick();
  void playHornSound();
  void playCrashSound();
  /// Plays a clip once on eventsAudioSource without stopping what it already plays.
  void playEvent(const AudioClip* clip);
  /// playEvent by library clip name (scene bindings).
  void playEvent(const std::string& clipName);
  /// Music source clip = gameplay music, then play.
  void gamePlayMusic();
  /// Music source clip = menu music, then play.
  void menuMusic();
  /// Stops the music source.
  void bgStop();
  /// Plays the music source with its current clip.
  void bgPlay();
  /// Enables (true) or disables (false) every source of sfxAudioSources.
  void sfxOnOff(bool on);
  /// Enables or disables the music source.
  void musicOnOff(bool on);

  /// The reflection table: the fields, the static `_instance` and every operation above.
  static void describe(TypeInfo<AudioManager>& t);
};

}  // namespace sw
