// The sound system's frame step and the audio folder's type registration.
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio.h"

namespace sw {

namespace {
// The system whose output decodes the clips scenes name (the last one given a backend).
AudioSystem* g_decodingAhead = nullptr;
}  // namespace

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), backend_(std::make_unique<SilentBackend>()) {}

AudioSystem::~AudioSystem() {
  if (g_decodingAhead == this) {
    decodeSceneClipsWith(nullptr);
    g_decodingAhead = nullptr;
  }
  // Sources outliving the system (never in a normal shutdown) must not reach a dead backend.
  for (AudioSource* s : sources_) s->dropVoices();
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) return;
  for (AudioSource* s : sources_) s->stop();
  backend_ = std::move(backend);
  for (AudioSource* s : sources_)
    if (!s->clip.empty())
      if (AudioClip* c = clipLibrary().find(s->clip)) backend_->prepare(*c);
  // Every clip a scene names (thunder, a crossing's bell) is decoded ahead, whether or not its
  // source is awake yet.
  g_decodingAhead = this;
  decodeSceneClipsWith([b = backend_.get()](const AudioClip& c) { b->prepare(c); });
  log::info("sound: " + backend_->name() + " output");
}

void AudioSystem::afterLateUpdate() {
  backend_->setListenerGain(std::clamp(AudioListener::volume, 0.0f, 1.0f));
  for (AudioSource* s : sources_) s->sync(*backend_);
  backend_->advance(engine_.clock().unscaledDeltaTime);
}

void AudioSystem::attach(AudioSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::detach(AudioSource& s) {
  std::erase(sources_, &s);
}

void registerAudioTypes(Registry& r) {
  if (r.find("AudioSource")) return;
  TypeDesc& d = r.add<AudioSource>("AudioSource");
  // A misspelt clip name is a load error naming the field, not a silent source in the level.
  for (FieldInfo& f : d.fields) {
    if (f.name != "clip") continue;
    auto plain = f.load;
    f.load = [plain](void* self, const json& j, LoadContext& ctx, const std::string& jp) {
      plain(self, j, ctx, jp);
      if (!j.is_string() || j.get<std::string>().empty()) return;
      if (AudioClip* clip = clipLibrary().find(j.get<std::string>()))
        noteSceneClip(clip);
      else
        ctx.error(jp, "unknown audio clip '" + j.get<std::string>() + "'");
    };
  }
}

}  // namespace sw
