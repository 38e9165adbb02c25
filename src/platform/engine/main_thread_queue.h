// Calls handed from other threads to the main thread, run there during a later frame.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sw {

/// A mailbox any thread may post to; the main thread runs what arrived with drain(). Shared by
/// the posters, so a poster that outlives the owner posts into a closed box and nothing runs.
class MainThreadQueue {
 public:
  /// Queues a call; dropped once the box is closed.
  void post(std::function<void()> f) {
    std::lock_guard lock(m_);
    if (!closed_) pending_.push_back(std::move(f));
  }
  /// Runs, on the calling (main) thread, every call that arrived before this drain began.
  void drain() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(m_);
      now.swap(pending_);
    }
    for (auto& f : now) f();
  }
  /// Drops what is queued and everything posted later.
  void close() {
    std::lock_guard lock(m_);
    closed_ = true;
    pending_.clear();
  }
  size_t pending() const {
    std::lock_guard lock(m_);
    return pending_.size();
  }

 private:
  mutable std::mutex m_;
  std::vector<std::function<void()>> pending_;
  bool closed_ = false;
};

}  // namespace sw
