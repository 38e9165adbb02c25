// Audio sources: the main clip, the one-shots and their voices on the backend.
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio.h"

namespace sw {
namespace {
float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

// The volume field is public and can hold any number, so it is clamped here at each use as well as
// in awake() and setVolume(). Mute only sends volume 0; the voice itself is not stopped.
VoiceParams AudioSource::mainParams() const {
  return {mute ? 0.0f : clamp01(volume), pitch, loop};
}

// Clamps the source volume, scales it, then clamps the product: volume 0.5 with scale 1.5 gives
// 0.75, with scale 4 gives 1. Loop is false whatever the field says, so a one-shot can end.
VoiceParams AudioSource::oneShotParams(float scale) const {
  return {mute ? 0.0f : clamp01(clamp01(volume) * scale), pitch, false};
}

AudioClip* AudioSource::mainClip() const {
  if (clip.empty()) return nullptr;
  AudioClip* c = clipLibrary().find(clip);
  // An empty name means no main clip and returned quietly above. A name the library lacks is
  // logged at each start, and the caller gets nullptr.
  if (!c)
    log::error("AudioSource on '" + object().path() + "': unknown audio clip '" + clip +
               "' in field 'clip'");
  return c;
}

void AudioSource::awake() {
  volume = clamp01(volume);
}

void AudioSource::onEnable() {
  AudioSystem& sys = engine().service<AudioSystem>();
  sys.attach(*this);
  // A real output decodes the clip now, so it is ready (or nearly) when it first plays.
  if (!clip.empty())
    if (AudioClip* c = clipLibrary().find(clip)) sys.backend().prepare(*c);
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  // Stopping needs the voice ids and the backend, so it comes before leaving. Unlike onEnable(),
  // this path uses findService and copes with there being no sound system.
  stop();
  if (auto* sys = engine().findService<AudioSystem>()) sys->detach(*this);
}

void AudioSource::startMain(double delay) {
  AudioBackend& be = engine().service<AudioSystem>().backend();
  if (main_) be.stop(main_);
  // Cleared before the lookup, so an empty or unknown clip leaves no id of the voice just stopped.
  main_ = 0;
  if (AudioClip* c = mainClip()) main_ = be.start(*c, mainParams(), delay);
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) return;
  startMain(0);
}

void AudioSource::playDelayed(float seconds) {
  if (!isActiveAndEnabled()) return;
  // A negative delay counts as none: -2 starts at once, like play().
  startMain(std::max(0.0f, seconds));
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
  AudioClip* c = clipLibrary().find(clipName);
  if (!c) {
    log::error("AudioSource on '" + object().path() + "': playOneShot of unknown audio clip '" +
               clipName + "'");
    return;
  }
  playOneShot(c, volumeScale);
}

void AudioSource::playOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot) {
    log::error("AudioSource on '" + object().path() + "': playOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) return;
  // A negative scale becomes 0, which still starts a voice, only a silent one.
  const float scale = std::max(0.0f, volumeScale);
  // Id 0 stands for no voice, so a start that returns it is not listed. The scale is kept with the
  // id because sync() works out the volume afresh from it.
  if (VoiceId v = engine().service<AudioSystem>().backend().start(*oneShot, oneShotParams(scale)))
    oneShots_.push_back({v, scale});
}

void AudioSource::stop() {
  AudioSystem* sys = engine().findService<AudioSystem>();
  if (sys) {
    if (main_) sys->backend().stop(main_);
    for (const auto& o : oneShots_) sys->backend().stop(o.voice);
  }
  // The ids are forgotten even without a sound system, so isPlaying() and time() cannot ask about
  // them later.
  dropVoices();
}

void AudioSource::pause() {
  if (main_)
    if (auto* sys = engine().findService<AudioSystem>()) sys->backend().setPaused(main_, true);
}

void AudioSource::unPause() {
  if (main_)
    if (auto* sys = engine().findService<AudioSystem>()) sys->backend().setPaused(main_, false);
}

bool AudioSource::isPlaying() const {
  AudioSystem* sys = engine().findService<AudioSystem>();
  if (!sys) return false;
  if (main_ && sys->backend().playing(main_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](const OneShot& o) { return sys->backend().playing(o.voice); });
}

float AudioSource::time() const {
  AudioSystem* sys = engine().findService<AudioSystem>();
  return sys && main_ ? sys->backend().position(main_) : 0.0f;
}

void AudioSource::setVolume(float v) {
  volume = clamp01(v);
}

// Ended voices are dropped before any update, so the backend is only handed ids it still reports
// as playing. Volume, pitch, mute and loop changes reach a running voice through here and not when
// the field is set.
void AudioSource::sync(AudioBackend& backend) {
  if (main_) {
    if (backend.playing(main_))
      backend.update(main_, mainParams());
    else
      main_ = 0;
  }
  std::erase_if(oneShots_, [&](const OneShot& o) { return !backend.playing(o.voice); });
  for (const auto& o : oneShots_) backend.update(o.voice, oneShotParams(o.scale));
}

void AudioSource::dropVoices() {
  main_ = 0;
  oneShots_.clear();
}

void AudioSource::describe(TypeInfo<AudioSource>& t) {
  // registerAudioTypes() finds the field by the name "clip" to add its unknown-clip check, so
  // renaming it here alone would lose that check.
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("PlayDelayed", &AudioSource::PlayDelayed)
      .op("PlayOneShot", &AudioSource::PlayOneShot);
}

}  // namespace sw
