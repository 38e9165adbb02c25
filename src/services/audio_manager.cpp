// The sound service: it keeps itself for the whole run and plays the sources it was given.
#include "services/audio_manager.h"

namespace sw {

// Keeps one sound service for the whole run and routes sound requests to audio sources. start
// settles which instance lives; the effect methods each play a source of their own, events share
// one source that is handed a clip per call, and music uses a single source whose clip is set
// before it plays. The on/off switches enable or disable sources and leave their clips alone.
Ref<AudioManager> AudioManager::_instance;

void AudioManager::start() {
  // The test against this lets the living service pass if start runs on it again. A later copy
  // returns before the assignment below, so _instance keeps pointing at the first one.
  if (AudioManager* living = _instance.get(); living && living != this) {
    engine().destroy(object());
    return;
  }
  _instance = this;
  engine().dontDestroyOnLoad(object());
}

// Like the effect methods that follow, this chooses no clip: the source plays the one it already
// holds.
void AudioManager::playCollectableSound() {
  collectableAudioSource->play();
}
void AudioManager::playBallThrow() {
  ballThrowAudioSource->play();
}
void AudioManager::playBallCollision() {
  ballCollisionAudioSource->play();
}
void AudioManager::rubberSqueaksMethod() {
  rubberSqueaksAudioSource->play();
}
void AudioManager::playTinCollision() {
  tinCollisionAudioSource->play();
}
void AudioManager::playTinFallingCollision() {
  tinFallingCollisionASource->play();
}
void AudioManager::playButtonClick() {
  buttonClickAudioSource->play();
}
void AudioManager::playHornSound() {
  hornAudioSource->play();
}
void AudioManager::playCrashSound() {
  crashAudioSource->play();
}

void AudioManager::playEvent(const AudioClip* clip) {
  eventsAudioSource->playOneShot(clip);
  log::info("play Event");
}

// Looks the name up in the clip library and hands the clip to the overload above. An unknown name
// plays nothing and logs an error with this object's path, which helps to find the binding that
// holds it.
void AudioManager::playEvent(const std::string& clipName) {
  AudioClip* clip = clipLibrary().find(clipName);
  if (!clip) {
    log::error("AudioManager on '" + object().path() + "': playEvent of unknown audio clip '" +
               clipName + "'");
    return;
  }
  playEvent(clip);
}

// The source takes its clip by name, not by pointer. The name must be set before play, or the
// previous music would start instead.
void AudioManager::gamePlayMusic() {
  bgMusicASource->clip = gamePlayBackgroundMusic->name;
  bgMusicASource->play();
}

// The menu clip stays on the source afterwards, so a later bgPlay plays the menu music until
// gamePlayMusic replaces it.
void AudioManager::menuMusic() {
  bgMusicASource->clip = menuBackGroundMusic->name;
  bgMusicASource->play();
}

// Leaves the clip in place, which is what lets bgPlay start the same music again.
void AudioManager::bgStop() {
  bgMusicASource->stop();
  log::info("bgStop()");
}

void AudioManager::bgPlay() {
  bgMusicASource->play();
}

// Reaches just the sources listed in sfxAudioSources; an effect source left out of that list keeps
// its state.
void AudioManager::sfxOnOff(bool on) {
  for (auto& s : sfxAudioSources) s->setEnabled(on);
}

void AudioManager::musicOnOff(bool on) {
  bgMusicASource->setEnabled(on);
}

// playEvent has two overloads, so its entry needs the cast to pick the one taking a clip name; the
// bare member name would be ambiguous.
void AudioManager::describe(TypeInfo<AudioManager>& t) {
  t.staticField("_instance", &AudioManager::_instance)
      .field("bgMusicASource", &AudioManager::bgMusicASource)
      .field("ballThrowAudioSource", &AudioManager::ballThrowAudioSource)
      .field("collectableAudioSource", &AudioManager::collectableAudioSource)
      .field("ballCollisionAudioSource", &AudioManager::ballCollisionAudioSource)
      .field("tinCollisionAudioSource", &AudioManager::tinCollisionAudioSource)
      .field("tinFallingCollisionASource", &AudioManager::tinFallingCollisionASource)
      .field("buttonClickAudioSource", &AudioManager::buttonClickAudioSource)
      .field("rubberSqueaksAudioSource", &AudioManager::rubberSqueaksAudioSource)
      .field("hornAudioSource", &AudioManager::hornAudioSource)
      .field("crashAudioSource", &AudioManager::crashAudioSource)
      .field("eventsAudioSource", &AudioManager::eventsAudioSource)
      .field("menuBackGroundMusic", &AudioManager::menuBackGroundMusic)
      .field("gamePlayBackgroundMusic", &AudioManager::gamePlayBackgroundMusic)
      .field("sfxAudioSources", &AudioManager::sfxAudioSources)
      .op("playCollectableSound", &AudioManager::playCollectableSound)
      .op("playBallThrow", &AudioManager::playBallThrow)
      .op("playBallCollision", &AudioManager::playBallCollision)
      .op("rubberSqueaksMethod", &AudioManager::rubberSqueaksMethod)
      .op("playTinCollision", &AudioManager::playTinCollision)
      .op("playTinFallingCollision", &AudioManager::playTinFallingCollision)
      .op("playButtonClick", &AudioManager::playButtonClick)
      .op("playHornSound", &AudioManager::playHornSound)
      .op("playCrashSound", &AudioManager::playCrashSound)
      .op("playEvent",
          static_cast<void (AudioManager::*)(const std::string&)>(&AudioManager::playEvent))
      .op("gamePlayMusic", &AudioManager::gamePlayMusic)
      .op("menuMusic", &AudioManager::menuMusic)
      .op("bgStop", &AudioManager::bgStop)
      .op("bgPlay", &AudioManager::bgPlay)
      .op("sfxOnOff", &AudioManager::sfxOnOff)
      .op("musicOnOff", &AudioManager::musicOnOff);
}

}  // namespace sw
