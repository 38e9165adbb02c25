// Lightning: dark pause, flash, thunder shortly before the flash goes out, and again.
#include "scripting/lightning.h"

#include "platform/audio/audio_source.h"

namespace sw {

void Lightning::onEnable() {
  startSequence(Flashes().named("Lightning"));
}

// Sets source before any return, so a clip comes back only when there is a source to play it on.
// The source is looked up again for each flash.
const AudioClip* Lightning::pickThunder(AudioSource*& source) {
  source = object().get<AudioSource>();
  // An empty list has to leave here, as the draw below would have no valid index.
  if (Thunder.empty() || !source) {
    // A flash without thunder is still a storm; say once what the scene lacks.
    if (!warned_) {
      warned_ = true;
      log::warn("Lightning on '" + object().path() +
                "': " + (Thunder.empty() ? "its Thunder list is empty" : "it has no AudioSource") +
                "; the flashes stay silent");
    }
    return nullptr;
  }
  Random& rnd = engine().random();
  const int i = rnd.range(0, static_cast<int>(Thunder.size()));
  return sceneEntry(Thunder, i, "Thunder").checked();
}

Sequence Lightning::Flashes() {
  Random& rnd = engine().random();
  // The first dark pause lies outside the loop, so enabling the component doesn't flash at once.
  co_await seconds(rnd.range(offMin, offMax));
  for (;;) {
    lightning->setActive(true);
    // Thunder starts 0.25 to 2 s into the flash; with the default onMin and onMax the flash lasts
    // 0.3 to 2.1 s in all.
    co_await seconds(rnd.range(0.25f, 2.0f));
    AudioSource* source = nullptr;
    if (const AudioClip* clip = pickThunder(source)) source->playOneShot(clip);
    co_await seconds(rnd.range(onMin, onMax));
    lightning->setActive(false);
    co_await seconds(rnd.range(offMin, offMax));
  }
}

void Lightning::describe(TypeInfo<Lightning>& t) {
  t.field("offMin", &Lightning::offMin)
      .field("offMax", &Lightning::offMax)
      .field("onMin", &Lightning::onMin)
      .field("onMax", &Lightning::onMax)
      .field("lightning", &Lightning::lightning)
      .field("Thunder", &Lightning::Thunder);
}

}  // namespace sw
