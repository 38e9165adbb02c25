// A silent sound output that remembers which clip started when, so tests can hear the timeline.
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace sw::test {

/// One clip start: its name and the game time it started at.
struct Heard {
  std::string clip;
  double at = 0;
};

/// Plays nothing (through a SilentBackend, so voices end on time) and records each start. One
/// that `decodes` treats samples as the real output does: it decodes a prepared clip ahead, and
/// takes a clip's samples (waiting for them, or else making them there) when a voice starts.
class ListeningBackend final : public AudioBackend {
 public:
  explicit ListeningBackend(Engine& e, std::vector<Heard>& heard, bool decodes = false)
      : engine_(e), heard_(heard), decodes_(decodes) {}
  std::string name() const override { return "listening"; }
  void prepare(const AudioClip& clip) override {
    if (decodes_ && !clip.streamed) clip.decodeSoon();
  }
  VoiceId start(const AudioClip& clip, const VoiceParams& p, double delay = 0) override {
    heard_.push_back({clip.name, engine_.clock().time + delay});
    if (decodes_ && !clip.streamed) clip.pcm();
    return silent_.start(clip, p, delay);
  }
  void update(VoiceId v, const VoiceParams& p) override { silent_.update(v, p); }
  void setPaused(VoiceId v, bool paused) override { silent_.setPaused(v, paused); }
  void stop(VoiceId v) override { silent_.stop(v); }
  bool playing(VoiceId v) const override { return silent_.playing(v); }
  float position(VoiceId v) const override { return silent_.position(v); }
  void setListenerGain(float g) override { silent_.setListenerGain(g); }
  void advance(double s) override { silent_.advance(s); }
  int voiceCount() const override { return silent_.voiceCount(); }

 private:
  Engine& engine_;
  std::vector<Heard>& heard_;
  bool decodes_;
  SilentBackend silent_;
};

/// Installs a listening backend on an engine; the returned list fills as clips start.
inline void listen(Engine& e, std::vector<Heard>& heard) {
  e.service<AudioSystem>().setBackend(std::make_unique<ListeningBackend>(e, heard));
}

/// The start times of one clip, in order.
inline std::vector<double> timesOf(const std::vector<Heard>& heard, const std::string& clip) {
  std::vector<double> out;
  for (const auto& h : heard)
    if (h.clip == clip) out.push_back(h.at);
  return out;
}

}  // namespace sw::test
