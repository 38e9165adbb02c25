// The clip library and the scene codec for clip references.
#include "platform/audio/audio_clip.h"

#include "platform/audio/clip_synth.h"
#include "platform/engine/log.h"

namespace sw {

AudioClip* ClipLibrary::find(std::string_view name) {
  for (auto& e : entries_) {
    if (e.name != name) continue;
    if (!e.clip) {
      auto c = std::make_unique<AudioClip>();
      c->name = e.name;
      c->sampleRate = e.sampleRate;
      c->samples = e.generate(e.sampleRate);
      e.clip = std::move(c);
    }
    return e.clip.get();
  }
  return nullptr;
}

bool ClipLibrary::has(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.name == name) return true;
  return false;
}

std::vector<std::string> ClipLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& e : entries_) out.push_back(e.name);
  return out;
}

void ClipLibrary::add(const std::string& name, Generator generator, int sampleRate) {
  for (auto& e : entries_)
    if (e.name == name) {
      // A clip already handed out stays as it is: sources and Refs may hold it.
      if (e.clip) {
        log::warn("clip '" + name + "' is already in use; the new version is ignored");
        return;
      }
      e.generate = std::move(generator);
      e.sampleRate = sampleRate;
      return;
    }
  entries_.push_back({name, std::move(generator), sampleRate, nullptr});
}

ClipLibrary& clipLibrary() {
  // Never destroyed: clips are entities, and the handle table may go first at process exit.
  static ClipLibrary* lib = [] {
    auto* l = new ClipLibrary();
    addGameClips(*l);
    return l;
  }();
  return *lib;
}

void Codec<Ref<AudioClip>>::load(Ref<AudioClip>& v, const json& j, LoadContext& c,
                                 const std::string& jp) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) {
    c.error(jp, "expected an audio clip name");
    return;
  }
  const std::string n = j.get<std::string>();
  AudioClip* clip = clipLibrary().find(n);
  if (!clip) c.error(jp, "unknown audio clip '" + n + "'");
  v = clip;
}

json Codec<Ref<AudioClip>>::save(const Ref<AudioClip>& v) {
  if (AudioClip* c = v.get()) return c->name;
  return nullptr;
}

}  // namespace sw
