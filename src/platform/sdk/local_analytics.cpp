// Local analytics: a queue on the main thread, a writer thread, one transaction per batch.
#include "platform/sdk/local_analytics.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/engine/portable.h"

namespace sw::sdk {
namespace {
// Events and dependency checks are queued under one mutex and handled later, so callers don't wait
// on SQLite unless they ask to through flush() or settle(). With a worker thread, run() sleeps
// until something is queued and hands it to writeBatch(); without one, pump() makes the same call
// on the caller's thread. writeBatch() takes both queues, releases the mutex, answers the checks
// through open(), then stores the events through write(). The database opens on first need and
// stays open until the destructor. read() stands apart, using its own read-only connection.
sqlite3* handle(void* p) {
  return static_cast<sqlite3*>(p);
}

std::string utcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

// One id per run: its start time, the process and a random tail, so two runs in one second differ.
std::string newRunId() {
  // The first 19 characters end at the seconds, so 07:08:09.123Z loses .123Z here and becomes
  // 070809 after the erases.
  std::string t = utcNow().substr(0, 19);
  std::erase(t, '-');
  std::erase(t, ':');
  char tail[16];
  // The mask keeps 16 bits, so the tail has exactly four hex digits: 175 gives 00af.
  std::snprintf(tail, sizeof tail, "%04x", static_cast<unsigned>(std::random_device{}() & 0xFFFF));
  return t + "-" + std::to_string(::getpid()) + "-" + tail;
}

bool validName(const std::string& n) {
  // The casts matter because a negative char passed to isalpha or isalnum is undefined behaviour.
  // level_1 passes, while 1_level and _level fail on their first character.
  if (n.empty() || n.size() > 40 || !std::isalpha(static_cast<unsigned char>(n[0]))) return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

#ifdef __EMSCRIPTEN__
// The browser's file system has no shared memory for a WAL index; a rollback journal is safe
// with the one connection a page has.
constexpr const char* kJournal = "PRAGMA journal_mode=DELETE;";
#else
constexpr const char* kJournal = "PRAGMA journal_mode=WAL;";
#endif

bool exec(sqlite3* db, const char* sql, std::string& error) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  // The text is copied before the buffer SQLite allocated is freed; sqlite3_free accepts null.
  error = msg ? msg : sqlite3_errmsg(db);
  sqlite3_free(msg);
  return false;
}
}  // namespace

LocalAnalytics::LocalAnalytics(std::filesystem::path file)
    : file_(std::move(file)), run_(newRunId()) {
  // With one thread (the browser) pump() does the writing, once a frame.
  if (workerThreads()) worker_ = std::thread([this] { run(); });
}

LocalAnalytics::~LocalAnalytics() {
  {
    // Setting the flag under the mutex keeps run() from missing it between testing its condition
    // and going to sleep.
    std::lock_guard lock(m_);
    stop_ = true;
  }
  wake_.notify_all();
  // run() leaves its loop only when both queues are empty, so joining also drains them. The
  // database is closed after that, when the worker can no longer use it.
  if (worker_.joinable())
    worker_.join();
  else
    pump();
  if (db_) sqlite3_close(handle(db_));
}

void LocalAnalytics::checkDependencies(std::function<void(DependencyStatus)> done) {
  std::lock_guard lock(m_);
  checks_.push_back(std::move(done));
  wake_.notify_all();
}

AnalyticsApp& LocalAnalytics::defaultInstance() {
  return app_;
}

void LocalAnalytics::setCollectionEnabled(bool on) {
  std::lock_guard lock(m_);
  collecting_ = on;
}

bool LocalAnalytics::collectionEnabled() const {
  std::lock_guard lock(m_);
  return collecting_;
}

int LocalAnalytics::dropped() const {
  std::lock_guard lock(m_);
  return dropped_;
}

void LocalAnalytics::logEvent(const std::string& name) {
  // The name is checked before the collection flag, so a bad name throws even while collection is
  // off and is not counted as dropped.
  if (!validName(name))
    throw std::invalid_argument("analytics: '" + name +
                                "' is no event name (letters, digits and _, at most 40)");
  std::lock_guard lock(m_);
  if (!collecting_) {
    ++dropped_;
    return;
  }
  // The time is taken when the event is queued, so a slow write does not shift it.
  queue_.push_back({utcNow(), run_, name});
  wake_.notify_all();
}

void LocalAnalytics::settle() {
  if (!worker_.joinable()) return pump();
  std::unique_lock lock(m_);
  // Only the checks matter here; a batch of events may still be being written when this returns.
  drained_.wait(lock, [&] { return stop_ || (checks_.empty() && !checking_); });
}

void LocalAnalytics::flush() {
  if (!worker_.joinable()) return pump();
  std::unique_lock lock(m_);
  // An empty queue is not enough: writeBatch() empties it before writing, and writing_ covers that
  // gap.
  drained_.wait(lock, [&] { return stop_ || (queue_.empty() && checks_.empty() && !writing_); });
}

bool LocalAnalytics::open(std::string& error) {
  // db_ is set only after the whole setup succeeds, so after a failure the next check or batch
  // tries again from the start.
  if (db_) return true;
  sqlite3* db = nullptr;
  std::error_code ec;
  // The error code is not examined; if the folder is missing, the open below fails and reports it.
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // SQLite normally returns a handle even when opening fails. It holds the message and still has
    // to be closed; null means it could not be allocated.
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 2000);
  if (!exec(db, kJournal, error) ||
      !exec(db,
            "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, time TEXT NOT NULL, "
            "run TEXT NOT NULL, name TEXT NOT NULL);",
            error)) {
    sqlite3_close(db);
    return false;
  }
  db_ = db;
  return true;
}

bool LocalAnalytics::write(const std::vector<RecordedEvent>& events, std::string& error) {
  if (!open(error)) return false;
  sqlite3* db = handle(db_);
  if (!exec(db, "BEGIN", error)) return false;
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db, "INSERT INTO events (time, run, name) VALUES (?, ?, ?)", -1, &st,
                               nullptr) == SQLITE_OK;
  for (size_t i = 0; ok && i < events.size(); ++i) {
    const RecordedEvent& e = events[i];
    sqlite3_bind_text(st, 1, e.time.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, e.run.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, e.name.c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
    // A stepped statement must be reset before new values can be bound for the next event.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  if (!ok) {
    // The message is read before the rollback, which would replace it with its own result.
    error = sqlite3_errmsg(db);
    std::string ignored;
    exec(db, "ROLLBACK", ignored);
    return false;
  }
  return exec(db, "COMMIT", error);
}

void LocalAnalytics::pump() {
  if (worker_.joinable()) return;
  std::unique_lock lock(m_);
  // A check's answer may log another event; that one waits for the next frame.
  if (!queue_.empty() || !checks_.empty()) writeBatch(lock);
}

void LocalAnalytics::writeBatch(std::unique_lock<std::mutex>& lock) {
  // Everything queued since the last batch goes in one transaction.
  std::vector<RecordedEvent> batch = std::move(queue_);
  auto checks = std::move(checks_);
  // A moved-from vector has an unspecified state, so both are cleared explicitly before new
  // entries arrive.
  queue_.clear();
  checks_.clear();
  writing_ = true;
  checking_ = !checks.empty();
  // The callbacks run unlocked, so they may call logEvent() or checkDependencies() without
  // deadlocking on the mutex. What they add waits for the next batch.
  lock.unlock();
  for (auto& done : checks) {
    std::string error;
    const bool ok = open(error);
    if (!ok) log::warn("analytics: cannot open '" + file_.string() + "': " + error);
    if (done) done(ok ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
  }
  if (!checks.empty()) {
    // checking_ is cleared before the events are written, so settle() can return without waiting
    // for the inserts.
    lock.lock();
    checking_ = false;
    drained_.notify_all();
    lock.unlock();
  }
  if (!batch.empty()) {
    std::string error;
    // A failed batch is logged and not queued again.
    if (!write(batch, error))
      log::warn("analytics: " + std::to_string(batch.size()) + " event(s) not written to '" +
                file_.string() + "': " + error);
  }
  lock.lock();
  writing_ = false;
  drained_.notify_all();
}

void LocalAnalytics::run() {
  std::unique_lock lock(m_);
  for (;;) {
    // The condition is tested before sleeping, so work queued before the thread got here is not
    // missed.
    wake_.wait(lock, [&] { return stop_ || !queue_.empty() || !checks_.empty(); });
    if (queue_.empty() && checks_.empty()) break;  // stopping with nothing left to write
    writeBatch(lock);
  }
  drained_.notify_all();
}

std::vector<RecordedEvent> LocalAnalytics::read(const std::filesystem::path& file) {
  std::vector<RecordedEvent> out;
  if (!std::filesystem::exists(file)) return out;
  sqlite3* db = nullptr;
  // Closes the connection and throws, so nothing after a call to it runs.
  auto fail = [&](const std::string& why) {
    const std::string msg = file.string() + ": " + why;
    sqlite3_close(db);
    throw std::runtime_error(msg);
  };
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    fail(db ? sqlite3_errmsg(db) : "cannot open");
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT time, run, name FROM events ORDER BY id", -1, &st, nullptr) !=
      SQLITE_OK)
    fail(std::string("not an analytics file (") + sqlite3_errmsg(db) + ")");
  int rc;
  auto col = [&](int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    // A NULL column becomes an empty string, since building a std::string from a null pointer is
    // undefined.
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) out.push_back({col(0), col(1), col(2)});
  sqlite3_finalize(st);
  // The loop ends on any result other than a row. Only SQLITE_DONE means the list is complete;
  // otherwise the rows read so far are discarded by the throw.
  if (rc != SQLITE_DONE) fail(sqlite3_errmsg(db));
  sqlite3_close(db);
  return out;
}

}  // namespace sw::sdk
