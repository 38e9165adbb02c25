// The clip library and the scene codec for clip references.
#include "platform/audio/audio_clip.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "platform/audio/clip_synth.h"
#include "platform/engine/log.h"
#include "platform/engine/portable.h"

namespace sw {

// A clip's samples as they are being made: whoever claims the task first (the worker, or the
// main thread when it needs the clip before the worker reached it) runs it; the other waits.
struct AudioClip::Synthesis {
  std::atomic<bool> claimed{false};
  std::packaged_task<std::vector<float>()> task;
  std::shared_future<std::vector<float>> result;

  void runUnlessClaimed() {
    if (!claimed.exchange(true)) task();
  }
};

namespace {
// One background thread makes queued clips in the order they were first asked for. It and its
// queue are never destroyed (like the library), so a clip still queued at exit is harmless.
class SynthesisWorker {
 public:
  void queue(std::shared_ptr<AudioClip::Synthesis> s) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(s));
    if (!started_) {
      started_ = true;
      std::thread([this] { loop(); }).detach();
    }
    wake_.notify_one();
  }

 private:
  void loop() {
    // Sound that plays later must not slow the frames drawn now: on a machine with few cores
    // the worker gets only the time the game and the renderer leave.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    for (;;) {
      std::shared_ptr<AudioClip::Synthesis> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job->runUnlessClaimed();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<AudioClip::Synthesis>> jobs_;
  bool started_ = false;
};

SynthesisWorker& synthesisWorker() {
  static auto* w = new SynthesisWorker();
  return *w;
}
}  // namespace

const std::vector<float>& AudioClip::samples() const {
  if (!samples_) {
    synthesis_->runUnlessClaimed();
    samples_ = &synthesis_->result.get();
  }
  return *samples_;
}

AudioClip* ClipLibrary::find(std::string_view name) {
  for (auto& e : entries_) {
    if (e.name != name) continue;
    if (!e.clip) {
      auto c = std::make_unique<AudioClip>();
      c->name = e.name;
      c->sampleRate = e.sampleRate;
      auto s = std::make_shared<AudioClip::Synthesis>();
      s->task = std::packaged_task<std::vector<float>()>(
          [generate = e.generate, rate = e.sampleRate] { return generate(rate); });
      s->result = s->task.get_future().share();
      c->synthesis_ = s;
      // With one thread (the browser) the clip is made where it is first played.
      if (workerThreads()) synthesisWorker().queue(std::move(s));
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
