// The clip library: sound files listed by name, their lengths read from the files and their
// samples decoded away from the frame when a real output first needs them.
#include "platform/audio/audio_clip.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "platform/audio/clip_file.h"
#include "platform/engine/content.h"
#include "platform/engine/log.h"
#include "platform/engine/portable.h"

namespace sw {

namespace {
std::atomic<int> g_decodes{0};
thread_local int t_decodes = 0;
// Main thread only: scenes are read there.
std::vector<const AudioClip*> g_sceneClips;
std::function<void(const AudioClip&)> g_prepareSceneClip;
}  // namespace

// A clip's samples as they are being made: whoever claims the work first (a clip job, or the
// main thread when it needs the clip before the job ran) does it; the other waits.
struct AudioClip::Decode {
  struct Result {
    std::vector<int16_t> pcm;
    int sampleRate = 0;
  };
  std::atomic<bool> claimed{false};
  std::packaged_task<Result()> task;
  std::shared_future<Result> result;

  void runUnlessClaimed() {
    if (!claimed.exchange(true)) {
      ++g_decodes;
      ++t_decodes;
      task();
    }
  }
};

namespace {
// One background thread runs queued jobs in the order they came. It and its queue are never
// destroyed (like the library), so a job still queued at exit is harmless.
class ClipWorker {
 public:
  void queue(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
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
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool started_ = false;
};

ClipJobRunner& jobRunner() {
  static auto* runner = new ClipJobRunner([](std::function<void()> job) {
    // With one thread (the browser) a decode runs where it is asked for.
    if (!workerThreads()) return job();
    static auto* worker = new ClipWorker();
    worker->queue(std::move(job));
  });
  return *runner;
}

std::vector<int16_t> toPcm(const std::vector<float>& samples) {
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  return pcm;
}
}  // namespace

ClipJobRunner setClipJobRunner(ClipJobRunner runner) {
  ClipJobRunner before = jobRunner();
  if (runner) jobRunner() = std::move(runner);
  return before;
}

int clipDecodeCount() {
  return g_decodes.load();
}

int clipDecodeCountOnThisThread() {
  return t_decodes;
}

void noteSceneClip(const AudioClip* clip) {
  if (!clip || std::find(g_sceneClips.begin(), g_sceneClips.end(), clip) != g_sceneClips.end())
    return;
  g_sceneClips.push_back(clip);
  if (g_prepareSceneClip) g_prepareSceneClip(*clip);
}

void decodeSceneClipsWith(std::function<void(const AudioClip&)> prepare) {
  g_prepareSceneClip = std::move(prepare);
  if (g_prepareSceneClip)
    for (const AudioClip* c : g_sceneClips) g_prepareSceneClip(*c);
}

void AudioClip::readInfo() const {
  if (infoRead_) return;
  infoRead_ = true;
  if (file.empty()) {
    // A clip made in memory has no header: its length is its samples'.
    frames_ = static_cast<int64_t>(pcm().size());
    rate_ = decode_->result.get().sampleRate;
    return;
  }
  ClipFileInfo info;
  std::string error;
  if (!readClipFileInfo(file, info, error)) {
    log::error("clip '" + name + "': " + error);
    return;
  }
  rate_ = info.sampleRate;
  frames_ = info.frames;
}

int AudioClip::sampleRate() const {
  readInfo();
  return rate_;
}

float AudioClip::length() const {
  readInfo();
  return rate_ > 0 ? static_cast<float>(static_cast<double>(frames_) / rate_) : 0.0f;
}

void AudioClip::decodeSoon() const {
  if (queued_ || pcm_) return;
  queued_ = true;
  jobRunner()([d = decode_] { d->runUnlessClaimed(); });
}

const std::vector<int16_t>& AudioClip::pcm() const {
  if (!pcm_) {
    decode_->runUnlessClaimed();
    pcm_ = &decode_->result.get().pcm;
  }
  return *pcm_;
}

void ClipLibrary::scan() {
  if (scanned_) return;
  scanned_ = true;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::recursive_directory_iterator it(folder_, ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".ogg") files.push_back(it->path());
  if (ec) log::error("sounds: cannot list " + folder_.string() + ": " + ec.message());
  std::sort(files.begin(), files.end());
  std::vector<Entry> found;
  for (const auto& f : files) {
    const std::string name = f.stem().string();
    auto same = [&](const Entry& e) { return e.name == name; };
    // A clip added in memory before the listing (a test's) wins over a file of its name.
    if (std::any_of(entries_.begin(), entries_.end(), same)) continue;
    if (std::any_of(found.begin(), found.end(), same)) {
      log::warn("sounds: " + f.string() + " has the name of another file; it is not used");
      continue;
    }
    const bool music = f.parent_path().filename() == "music";
    found.push_back({name, f, music, nullptr, 0, nullptr});
  }
  // Clips added in memory before the first listing (tests) stay, after the files.
  for (auto& e : entries_) found.push_back(std::move(e));
  entries_ = std::move(found);
}

AudioClip* ClipLibrary::find(std::string_view name) {
  scan();
  for (auto& e : entries_) {
    if (e.name != name) continue;
    if (!e.clip) {
      auto c = std::make_unique<AudioClip>();
      c->name = e.name;
      c->file = e.file;
      c->streamed = e.streamed;
      auto d = std::make_shared<AudioClip::Decode>();
      if (e.generate) {
        d->task = std::packaged_task<AudioClip::Decode::Result()>(
            [generate = e.generate, rate = e.sampleRate] {
              return AudioClip::Decode::Result{toPcm(generate(rate)), rate};
            });
      } else {
        d->task = std::packaged_task<AudioClip::Decode::Result()>([file = e.file, n = e.name] {
          AudioClip::Decode::Result r;
          std::string error;
          if (!decodeClipFile(file, r.pcm, r.sampleRate, error)) {
            log::error("clip '" + n + "': " + error);
            r.pcm.clear();
          }
          return r;
        });
      }
      d->result = d->task.get_future().share();
      c->decode_ = std::move(d);
      e.clip = std::move(c);
    }
    return e.clip.get();
  }
  return nullptr;
}

bool ClipLibrary::has(std::string_view name) {
  scan();
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.name == name; });
}

std::vector<std::string> ClipLibrary::names() {
  scan();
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
      e.file.clear();
      e.streamed = false;
      e.generate = std::move(generator);
      e.sampleRate = sampleRate;
      return;
    }
  entries_.push_back({name, {}, false, std::move(generator), sampleRate, nullptr});
}

ClipLibrary& clipLibrary() {
  // Never destroyed: clips are entities, and the handle table may go first at process exit.
  static ClipLibrary* lib = new ClipLibrary(contentDir() / "sounds");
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
  noteSceneClip(clip);
  v = clip;
}

json Codec<Ref<AudioClip>>::save(const Ref<AudioClip>& v) {
  if (AudioClip* c = v.get()) return c->name;
  return nullptr;
}

}  // namespace sw
