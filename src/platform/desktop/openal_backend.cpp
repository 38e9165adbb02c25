// OpenAL output: one AL source per voice, one AL buffer per decoded clip, music streamed from its
// file through a few small buffers, the listener gain as master volume.
#include "platform/desktop/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio/clip_file.h"
#include "platform/engine/log.h"

namespace sw {
namespace {

class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

  ~OpenAlBackend() override {
    for (auto& [id, v] : voices_) {
      endStream(v);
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

  void prepare(const AudioClip& clip) override {
    if (!clip.streamed) clip.decodeSoon();
  }

  VoiceId start(const AudioClip& clip, const VoiceParams& params, double delaySeconds) override {
    Voice v;
    ALuint buffer = 0;
    if (clip.streamed) {
      if (!openStream(clip, v)) return 0;
    } else {
      buffer = bufferFor(clip);
      if (!buffer) return 0;
    }
    const ALuint source = takeSource();
    if (!source) {
      endStream(v);
      return 0;
    }
    v.source = source;
    v.loop = params.loop;
    if (v.stream) {
      v.length = clip.length();
      for (ALuint b : v.buffers) fill(v, b);
    } else {
      alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    }
    // Sounds of this game are not placed in space: every voice sits on the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    apply(v, params);
    v.delay = std::max(0.0, delaySeconds);
    if (v.delay <= 0) {
      alSourcePlay(source);
      v.started = true;
    }
    const VoiceId id = next_++;
    if (next_ == 0) next_ = 1;
    voices_[id] = std::move(v);
    return id;
  }

  void update(VoiceId voice, const VoiceParams& params) override {
    if (auto it = voices_.find(voice); it != voices_.end()) apply(it->second, params);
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
    release(it->second);
    voices_.erase(it);
  }

  bool playing(VoiceId voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    if (!it->second.started) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    // A stream that ran dry (a long frame) is started again by advance until its file is done.
    if (it->second.stream && !it->second.drained) return true;
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  float position(VoiceId voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.started) return 0;
    ALfloat sec = 0;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &sec);
    const Voice& v = it->second;
    if (!v.stream) return sec;
    const double at = static_cast<double>(v.playedFrames) / v.stream->sampleRate() + sec;
    return static_cast<float>(v.length > 0 ? std::fmod(at, static_cast<double>(v.length)) : at);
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
        v.delay -= seconds;
        if (v.delay <= 0) {
          alSourcePlay(v.source);
          v.started = true;
        }
      }
      if (v.stream) refill(v);
      if (v.started && !playing(it->first)) {
        release(v);
        it = voices_.erase(it);
      } else {
        ++it;
      }
    }
  }

  int voiceCount() const override { return static_cast<int>(voices_.size()); }

 private:
  // A streamed voice holds this many buffers of this many samples: about 1.5 s at 22 kHz, so a
  // scene load's long frame does not leave the music silent.
  static constexpr int kStreamBuffers = 4;
  static constexpr int kStreamFrames = 8192;

  struct Voice {
    ALuint source = 0;
    double delay = 0;
    bool started = false;
    bool paused = false;
    bool loop = false;
    // Streamed music only:
    std::unique_ptr<ClipStream> stream;
    std::vector<ALuint> buffers;
    std::deque<int> queuedFrames;  // samples in each queued buffer, oldest first
    int64_t playedFrames = 0;      // samples of the buffers already played through
    float length = 0;
    bool drained = false;  // the file is done and the voice does not loop
  };

  static void apply(Voice& v, const VoiceParams& p) {
    alSourcef(v.source, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    // AL refuses a pitch of 0; a nearly stopped tape is the closest sound to it.
    alSourcef(v.source, AL_PITCH, std::max(p.pitch, 0.01f));
    v.loop = p.loop;
    // A stream loops by going back to the file's start, not by repeating its few buffers.
    alSourcei(v.source, AL_LOOPING, p.loop && !v.stream ? AL_TRUE : AL_FALSE);
  }

  bool openStream(const AudioClip& clip, Voice& v) {
    std::string error;
    v.stream = ClipStream::open(clip.file, error);
    if (!v.stream) {
      log::error("sound: clip '" + clip.name + "': " + error);
      return false;
    }
    v.buffers.resize(kStreamBuffers);
    alGenBuffers(kStreamBuffers, v.buffers.data());
    return true;
  }

  // Decodes the next block into a buffer and queues it; false when the file has no more to give.
  bool fill(Voice& v, ALuint buffer) {
    if (v.drained) return false;
    int n = v.stream->read(block_, kStreamFrames);
    if (n <= 0 && v.loop) {
      v.stream->rewind();
      n = v.stream->read(block_, kStreamFrames);
    }
    if (n <= 0) {
      v.drained = true;
      return false;
    }
    alBufferData(buffer, AL_FORMAT_MONO16, block_, static_cast<ALsizei>(n * sizeof(int16_t)),
                 v.stream->sampleRate());
    alSourceQueueBuffers(v.source, 1, &buffer);
    v.queuedFrames.push_back(n);
    return true;
  }

  void refill(Voice& v) {
    ALint done = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &done);
    for (; done > 0; --done) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(v.source, 1, &buffer);
      if (!v.queuedFrames.empty()) {
        v.playedFrames += v.queuedFrames.front();
        v.queuedFrames.pop_front();
      }
      fill(v, buffer);
    }
    if (!v.started || v.paused || v.queuedFrames.empty()) return;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) alSourcePlay(v.source);
  }

  void endStream(Voice& v) {
    if (!v.stream) return;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteBuffers(static_cast<ALsizei>(v.buffers.size()), v.buffers.data());
    v.buffers.clear();
    v.stream.reset();
  }

  ALuint bufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    const std::vector<int16_t>& pcm = clip.pcm();
    if (pcm.empty()) return 0;  // a file that did not decode said so once
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.sampleRate());
    if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
      log::error("sound: clip '" + clip.name + "' could not be uploaded (AL error " +
                 std::to_string(err) + ")");
      if (buffer) alDeleteBuffers(1, &buffer);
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

  void release(Voice& v) {
    endStream(v);
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    spare_.push_back(v.source);
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::map<const AudioClip*, ALuint> buffers_;
  std::map<VoiceId, Voice> voices_;
  std::vector<ALuint> spare_;
  VoiceId next_ = 1;
  float listenerGain_ = 1;
  bool warnedFull_ = false;
  int16_t block_[kStreamFrames];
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
