// OpenAL output: one AL source per voice, one AL buffer per clip, the listener gain as master
// volume.
#include "platform/desktop/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine/log.h"

namespace sw {
namespace {

// Plays clips through OpenAL, with a map from voice ids to sources and a cache of uploaded
// buffers. start() fetches the buffer, takes a source and either plays at once or leaves a
// countdown that advance() runs down. advance() also collects voices that have ended, so it has to
// be called regularly for delayed sounds to start and for sources to be reused. Sources of ended
// or stopped voices wait in spare_ and are deleted only with the backend.
class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

  ~OpenAlBackend() override {
    // Sources go before buffers, because AL refuses to delete a buffer still attached to a source.
    // The context goes last, since the deletions need it current.
    for (auto& [id, v] : voices_) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
    if (!spare_.empty()) alDeleteSources(static_cast<ALsizei>(spare_.size()), spare_.data());
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::string name() const override { return "openal"; }

  VoiceId start(const AudioClip& clip, const VoiceParams& params, double delaySeconds) override {
    // The buffer comes first: if the upload fails, no source has been taken that would have to be
    // handed back.
    const ALuint buffer = bufferFor(clip);
    if (!buffer) return 0;
    const ALuint source = takeSource();
    if (!source) return 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // Sounds of this game are not placed in space: every voice sits on the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    apply(source, params);
    Voice v;
    v.source = source;
    v.delay = std::max(0.0, delaySeconds);
    if (v.delay <= 0) {
      alSourcePlay(source);
      v.started = true;
    }
    const VoiceId id = next_++;
    // Id 0 means that no voice started, so the counter skips it when it wraps.
    if (next_ == 0) next_ = 1;
    voices_[id] = v;
    return id;
  }

  void update(VoiceId voice, const VoiceParams& params) override {
    if (auto it = voices_.find(voice); it != voices_.end()) apply(it->second.source, params);
  }

  void setPaused(VoiceId voice, bool paused) override {
    auto it = voices_.find(voice);
    // An unchanged state must return here, because alSourcePlay on a source that is already
    // playing starts it again from the beginning.
    if (it == voices_.end() || it->second.paused == paused) return;
    Voice& v = it->second;
    v.paused = paused;
    if (!v.started) return;  // a scheduled voice just holds its countdown
    if (paused)
      alSourcePause(v.source);
    else
      alSourcePlay(v.source);
  }

  void stop(VoiceId voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    release(it->second.source);
    voices_.erase(it);
  }

  bool playing(VoiceId voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    // A voice still counting down has a source that is not playing yet, but it counts as playing
    // so that callers do not take it for finished.
    if (!it->second.started) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    // Paused counts too; otherwise advance() would release a paused voice and it could not resume.
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  float position(VoiceId voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.started) return 0;
    ALfloat sec = 0;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &sec);
    return sec;
  }

  void setListenerGain(float gain) override {
    // The cached value starts at 1, which is also AL's default listener gain, so skipping an equal
    // value is right from the first call.
    if (gain != listenerGain_) {
      listenerGain_ = gain;
      alListenerf(AL_GAIN, gain);
    }
  }

  void advance(double seconds) override {
    for (auto it = voices_.begin(); it != voices_.end();) {
      Voice& v = it->second;
      if (!v.started && !v.paused) {
        // Starts fall on calls of advance(): a delay of 0.05 with steps of 0.02 goes to 0.03, 0.01
        // and then -0.01, so the sound starts on the third call, 0.01 late.
        v.delay -= seconds;
        if (v.delay <= 0) {
          alSourcePlay(v.source);
          v.started = true;
        }
      }
      if (v.started && !playing(it->first)) {
        release(v.source);
        // erase() returns the next voice, so the loop steps forward itself only when nothing was
        // removed.
        it = voices_.erase(it);
      } else {
        ++it;
      }
    }
  }

  int voiceCount() const override { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    ALuint source = 0;
    double delay = 0;
    bool started = false;
    bool paused = false;
  };

  static void apply(ALuint source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    // AL refuses a pitch of 0; a nearly stopped tape is the closest sound to it.
    alSourcef(source, AL_PITCH, std::max(p.pitch, 0.01f));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  }

  // Uploads a clip on its first use and finds it again by its address, so later starts do not read
  // the samples again. Samples are clamped before scaling, as a value beyond 1 would not fit 16
  // bits: 0.5 becomes 16384 and 1.7 becomes 32767.
  ALuint bufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    const std::vector<float>& samples = clip.samples();
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    // Clears an older error, so that the check below reports only this upload.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.sampleRate);
    if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
      log::error("sound: clip '" + clip.name + "' could not be uploaded (AL error " +
                 std::to_string(err) + ")");
      if (buffer) alDeleteBuffers(1, &buffer);
      // The failure is not cached, so the next start of this clip tries again.
      return 0;
    }
    buffers_[&clip] = buffer;
    return buffer;
  }

  ALuint takeSource() {
    if (!spare_.empty()) {
      const ALuint s = spare_.back();
      spare_.pop_back();
      return s;
    }
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
      // Out of hardware voices: the new sound is dropped, what already plays keeps playing.
      if (!warnedFull_) log::warn("sound: no free voice, a sound was dropped");
      warnedFull_ = true;
      return 0;
    }
    return s;
  }

  // Stops first, because AL refuses to change the buffer of a playing or paused source. The caller
  // still has to erase the voice, or two voices could end up sharing the source.
  void release(ALuint source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    spare_.push_back(source);
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::map<const AudioClip*, ALuint> buffers_;
  std::map<VoiceId, Voice> voices_;
  std::vector<ALuint> spare_;
  VoiceId next_ = 1;
  float listenerGain_ = 1;
  bool warnedFull_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeOpenAlBackend() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    log::warn("sound: no audio device opened, the game plays silently");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // AL calls act on the current context, so it is made current before the backend exists; on
  // failure, what was opened is closed here, as no backend will do it.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    log::warn("sound: the audio device gave no context, the game plays silently");
    return nullptr;
  }
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  log::info(std::string("sound: OpenAL on '") + (name ? name : "?") + "'");
  return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace sw
