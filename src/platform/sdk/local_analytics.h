// The analytics service kept on this machine: events land in an SQLite file of their own,
// written by a thread of the service so a frame never waits for the disk.
#pragma once
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/analytics_service.h"

namespace sw::sdk {

/// One recorded event: when (UTC, ISO 8601 with milliseconds), in which run, and its name.
struct RecordedEvent {
  std::string time;
  std::string run;
  std::string name;
};

/// Records events in `file` (table `events`: id, time, run, name). Collection starts off.
class LocalAnalytics : public AnalyticsService {
 public:
  explicit LocalAnalytics(std::filesystem::path file);
  /// Writes what was accepted, then stops the thread.
  ~LocalAnalytics() override;
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

  /// Opens (or creates) the file on the service's thread: Available when it can be written.
  void checkDependencies(std::function<void(DependencyStatus)> done) override;
  AnalyticsApp& defaultInstance() override;
  void setCollectionEnabled(bool on) override;
  /// Queues the event while collection is on (dropped otherwise); names are letters, digits and
  /// underscores, 1 to 40 of them, starting with a letter.
  void logEvent(const std::string& name) override;

  bool collectionEnabled() const;
  /// Events dropped because collection was off.
  int dropped() const;
  /// Blocks until every queued event is in the file (tests, the report, shutdown).
  void flush();
  /// Blocks until every dependency check asked for so far has answered (paced runs).
  void settle();
  /// With one thread (workerThreads() false): writes what is queued and answers the checks, on
  /// the caller's thread (once a frame); with the writer's thread, nothing.
  void pump();
  const std::string& runId() const { return run_; }
  const std::filesystem::path& file() const { return file_; }
  /// The thread that writes (tests check where callbacks come from).
  std::thread::id threadId() const { return worker_.get_id(); }

  /// Every event of a file in the order written; an empty list when the file does not exist.
  /// Throws std::runtime_error naming the file when it cannot be read.
  static std::vector<RecordedEvent> read(const std::filesystem::path& file);

 private:
  class App : public AnalyticsApp {
   public:
    const std::string& name() const override { return name_; }

   private:
    std::string name_ = "[DEFAULT]";
  };
  void run();
  // Writes what is queued and answers the checks asked for; the caller holds `lock`, which is
  // released while the file is written.
  void writeBatch(std::unique_lock<std::mutex>& lock);
  bool open(std::string& error);  // on the thread
  bool write(const std::vector<RecordedEvent>& events, std::string& error);

  const std::filesystem::path file_;
  const std::string run_;
  App app_;
  void* db_ = nullptr;  // sqlite3*, used on the thread only
  mutable std::mutex m_;
  std::condition_variable wake_, drained_;
  std::vector<RecordedEvent> queue_;
  std::vector<std::function<void(DependencyStatus)>> checks_;
  bool collecting_ = false;
  bool writing_ = false;
  bool checking_ = false;
  bool stop_ = false;
  int dropped_ = 0;
  std::thread worker_;
};

}  // namespace sw::sdk
