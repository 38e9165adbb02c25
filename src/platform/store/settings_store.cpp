// SettingsStore on SQLite: open with integrity check and damage recovery, cache, batched commits.
#include "platform/store/settings_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace sw {
namespace fs = std::filesystem;

namespace {

// A commit waits this long for another connection's write lock: long enough to ride out a
// checkpoint, short enough not to stall a frame badly.
constexpr int kBusyTimeoutMs = 100;

enum class ValueType : uint8_t { Int, Float };

struct Entry {
  ValueType type;
  uint32_t bits;  // the int32 or float bit pattern, so NaN and -0.0 compare exactly
  bool dirty = false;
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using Cache = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

class SqlFailure : public std::runtime_error {
 public:
  SqlFailure(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_ & 0xff; }

 private:
  int code_;
};

[[noreturn]] void fail(sqlite3* db, int rc, std::string_view doing) {
  throw SqlFailure(rc, std::string(doing) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

void exec(sqlite3* db, const char* sql) {
  if (int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) fail(db, rc, sql);
}

Stmt prepare(sqlite3* db, const char* sql, const char* doing = nullptr) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  Stmt s(raw);
  if (rc != SQLITE_OK) fail(db, rc, doing ? doing : sql);
  return s;
}

// Steps a statement that returns no rows and leaves it ready for its next use.
void run(sqlite3* db, sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) fail(db, rc, sqlite3_sql(s));
}

// Failures that say nothing about the file's contents: moving the file aside would throw away
// good settings because of a full disk or a second copy of the game.
bool isTransient(int code) {
  switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

struct Connection {
  Db db;  // declared first so the statements are finalized before it closes
  Stmt select, upsert, begin, commit, rollback;
};

struct Opened {
  Connection conn;
  Cache cache;
};

constexpr const char* kSelectAll = "SELECT key, type, value FROM settings";

// Runs before anything writes to the file, so an unusable file is moved aside exactly as found.
void checkReadable(sqlite3* db) {
  Stmt check = prepare(db, "PRAGMA integrity_check(1)", "integrity check");
  int rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) fail(db, rc, "integrity check");
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  std::string verdict = text ? text : "";
  if (verdict != "ok") {
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // the open message is one line
    throw SqlFailure(SQLITE_CORRUPT, "integrity check: " + verdict);
  }
  // Some other program's "settings" table is not ours to add rows to.
  Stmt ours = prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'settings'",
                      "reading the schema");
  rc = sqlite3_step(ours.get());
  if (rc == SQLITE_ROW) {
    prepare(db, kSelectAll, "reading the settings table");
  } else if (rc != SQLITE_DONE) {
    fail(db, rc, "reading the schema");
  }
}

void useWal(sqlite3* db, const std::string& name) {
  Stmt mode = prepare(db, "PRAGMA journal_mode=WAL");
  int rc = sqlite3_step(mode.get());
  if (rc != SQLITE_ROW) fail(db, rc, "PRAGMA journal_mode=WAL");
  std::string got = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
  if (got != "wal" && got != "memory") {
    log::warn("settings: " + name + " cannot use a WAL journal here; using '" + got + "' instead");
  }
}

void loadRows(sqlite3* db, sqlite3_stmt* select, Cache& cache) {
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    std::string_view type = t ? t : "";
    int storage = sqlite3_column_type(select, 2);
    if (type == "int" && storage == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(select, 2);
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        cache.emplace(key, Entry{ValueType::Int, std::bit_cast<uint32_t>(static_cast<int32_t>(v))});
        continue;
      }
    } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      auto f = static_cast<float>(sqlite3_column_double(select, 2));
      cache.emplace(key, Entry{ValueType::Float, std::bit_cast<uint32_t>(f)});
      continue;
    } else if (type == "float" && storage == SQLITE_NULL) {
      // SQLite cannot hold a NaN REAL; commit() writes NaN as NULL.
      float nan = std::numeric_limits<float>::quiet_NaN();
      cache.emplace(key, Entry{ValueType::Float, std::bit_cast<uint32_t>(nan)});
      continue;
    }
    // Left in the file untouched: a later set of the same key replaces the row.
    log::warn("settings: ignoring unreadable value for key '" + key + "'");
  }
  sqlite3_reset(select);
  if (rc != SQLITE_DONE) fail(db, rc, "loading settings");
}

// Throws SqlFailure; nothing is kept from a failed attempt.
Opened openFile(const std::string& name) {
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(name.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  Opened o;
  o.conn.db.reset(raw);
  sqlite3* db = raw;
  if (rc != SQLITE_OK) fail(db, rc, "open");
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Closing a damaged file must not checkpoint its journal into it: the file is moved aside
  // exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  checkReadable(db);
  useWal(db, name);
  // WAL with NORMAL syncs only at checkpoints, yet every commit is in the OS before commit()
  // returns, so a killed game keeps it; only a power cut can drop the last few frames' values,
  // and that costs less than an fsync on every frame that changes a setting.
  exec(db, "PRAGMA synchronous=NORMAL");
  exec(db,
       "CREATE TABLE IF NOT EXISTS settings("
       "key TEXT PRIMARY KEY NOT NULL, "
       "type TEXT NOT NULL CHECK (type IN ('int', 'float')), "
       "value) WITHOUT ROWID");
  o.conn.select = prepare(db, kSelectAll);
  o.conn.upsert =
      prepare(db, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)");
  o.conn.begin = prepare(db, "BEGIN IMMEDIATE");
  o.conn.commit = prepare(db, "COMMIT");
  o.conn.rollback = prepare(db, "ROLLBACK");
  loadRows(db, o.conn.select.get(), o.cache);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return o;
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> buf{};
  std::strftime(buf.data(), buf.size(), "%Y%m%d-%H%M%S", &local);
  return buf.data();
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

// Renames file (and the journal files SQLite keeps beside it) to an unused ".damaged-" name.
fs::path moveAside(const fs::path& file, std::error_code& ec) {
  const std::string base = ".damaged-" + timestamp();
  fs::path target;
  for (int n = 1;; ++n) {
    target = withSuffix(file, n == 1 ? base : base + "-" + std::to_string(n));
    if (!fs::exists(fs::symlink_status(target, ec))) break;
    if (ec) return {};
  }
  ec.clear();
  fs::rename(file, target, ec);
  if (ec) return {};
  // A journal left behind would be replayed into, or deleted by, the fresh store; it belongs
  // with the damaged file, under the name SQLite looks for if someone opens that copy.
  for (std::string_view side : {"-wal", "-shm", "-journal"}) {
    fs::path from = withSuffix(file, side);
    std::error_code sideEc;
    if (!fs::exists(fs::symlink_status(from, sideEc))) continue;
    fs::rename(from, withSuffix(target, side), sideEc);
    if (sideEc)
      log::error("settings: could not move " + from.string() + " aside: " + sideEc.message());
  }
  return target;
}

std::atomic<SettingsStore*> gCurrent{nullptr};

}  // namespace

struct SettingsStore::Impl {
  Connection conn;
  Cache cache;
  std::vector<Cache::value_type*> dirtyList;  // nodes never move and keys are never erased
  std::string lastCommitError;

  void adopt(Opened o) {
    conn = std::move(o.conn);
    cache = std::move(o.cache);
  }

  // Keeps the game running on settings that last only this session.
  void openInMemory() {
    try {
      adopt(openFile(":memory:"));
    } catch (const SqlFailure& e) {
      log::error(std::string("settings: no in-memory store either: ") + e.what());
    }
  }

  const Entry* find(std::string_view key) const {
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : &it->second;
  }

  void set(std::string_view key, ValueType type, uint32_t bits) {
    auto it = cache.find(key);
    if (it == cache.end()) {
      it = cache.emplace(std::string(key), Entry{type, bits}).first;
    } else if (it->second.type == type && it->second.bits == bits) {
      return;
    } else {
      it->second.type = type;
      it->second.bits = bits;
    }
    if (!it->second.dirty) {
      it->second.dirty = true;
      dirtyList.push_back(&*it);
    }
  }

  void writeDirty() {
    sqlite3* db = conn.db.get();
    if (!db) throw SqlFailure(SQLITE_CANTOPEN, "no settings database is open");
    run(db, conn.begin.get());
    sqlite3_stmt* up = conn.upsert.get();
    for (const Cache::value_type* node : dirtyList) {
      const std::string& key = node->first;
      const Entry& e = node->second;
      sqlite3_bind_text(up, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (e.type == ValueType::Int) {
        sqlite3_bind_text(up, 2, "int", 3, SQLITE_STATIC);
        sqlite3_bind_int(up, 3, std::bit_cast<int32_t>(e.bits));
      } else {
        sqlite3_bind_text(up, 2, "float", 5, SQLITE_STATIC);
        float f = std::bit_cast<float>(e.bits);
        if (std::isnan(f)) {
          sqlite3_bind_null(up, 3);
        } else {
          sqlite3_bind_double(up, 3, f);
        }
      }
      run(db, up);
    }
    run(db, conn.commit.get());
  }
};

SettingsStore::SettingsStore(const fs::path& file) : file_(file), impl_(std::make_unique<Impl>()) {
  std::error_code ec;
  if (file_.has_parent_path()) {
    fs::create_directories(file_.parent_path(), ec);
    if (ec) {
      log::error("settings: cannot create " + file_.parent_path().string() + ": " + ec.message());
    }
  }

  const std::string name = file_.string();
  std::string why;
  try {
    impl_->adopt(openFile(name));
    return;
  } catch (const SqlFailure& e) {
    why = e.what();
    bool exists = fs::exists(fs::symlink_status(file_, ec));
    if (isTransient(e.code()) || !exists) {
      log::error("settings: cannot open " + name + " (" + why +
                 "); settings will not be saved this session");
      impl_->openInMemory();
      return;
    }
  }

  fs::path moved = moveAside(file_, ec);
  if (ec) {
    log::error("settings: " + name + " is damaged (" + why + ") and could not be moved aside (" +
               ec.message() + "); settings will not be saved this session");
    impl_->openInMemory();
    return;
  }
  openMessage_ = "Saved settings could not be read (" + why + "); the old file was moved to " +
                 moved.string() + " and the game starts with fresh settings.";
  log::warn(openMessage_);
  try {
    impl_->adopt(openFile(name));
  } catch (const SqlFailure& e) {
    log::error("settings: cannot start a fresh " + name + " (" + e.what() +
               "); settings will not be saved this session");
    impl_->openInMemory();
  }
}

SettingsStore::~SettingsStore() {
  commit();
  SettingsStore* self = this;
  gCurrent.compare_exchange_strong(self, nullptr);
}

int32_t SettingsStore::getInt(std::string_view key) const {
  const Entry* e = impl_->find(key);
  return e && e->type == ValueType::Int ? std::bit_cast<int32_t>(e->bits) : 0;
}

float SettingsStore::getFloat(std::string_view key) const {
  const Entry* e = impl_->find(key);
  return e && e->type == ValueType::Float ? std::bit_cast<float>(e->bits) : 0.0f;
}

void SettingsStore::setInt(std::string_view key, int32_t v) {
  impl_->set(key, ValueType::Int, std::bit_cast<uint32_t>(v));
}

void SettingsStore::setFloat(std::string_view key, float v) {
  impl_->set(key, ValueType::Float, std::bit_cast<uint32_t>(v));
}

bool SettingsStore::has(std::string_view key) const {
  return impl_->find(key) != nullptr;
}

void SettingsStore::commit() {
  Impl& im = *impl_;
  if (im.dirtyList.empty()) return;
  try {
    im.writeDirty();
  } catch (const SqlFailure& e) {
    if (sqlite3* db = im.conn.db.get(); db && !sqlite3_get_autocommit(db)) {
      sqlite3_step(im.conn.rollback.get());
      sqlite3_reset(im.conn.rollback.get());
    }
    // A failing disk fails every frame; one line per distinct failure keeps the log readable.
    if (e.what() != im.lastCommitError) {
      im.lastCommitError = e.what();
      log::error("settings: commit to " + file_.string() + " failed (" + im.lastCommitError +
                 "); " + std::to_string(im.dirtyList.size()) + " values kept for the next commit");
    }
    return;
  }
  for (Cache::value_type* node : im.dirtyList) node->second.dirty = false;
  im.dirtyList.clear();
  im.lastCommitError.clear();
}

bool SettingsStore::dirty() const {
  return !impl_->dirtyList.empty();
}

const std::string& SettingsStore::openMessage() const {
  return openMessage_;
}

const fs::path& SettingsStore::file() const {
  return file_;
}

SettingsStore* SettingsStore::current() {
  return gCurrent.load();
}

void SettingsStore::setCurrent(SettingsStore* store) {
  gCurrent.store(store);
}

fs::path defaultDataDir() {
  fs::path base;
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    if (home && *home) {
      base = fs::path(home) / ".local" / "share";
    } else {
      log::warn(
          "settings: neither XDG_DATA_HOME nor a home folder is known; using the current folder");
      base = fs::current_path();
    }
  }
  fs::path dir = base / "steelway";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) log::error("settings: cannot create " + dir.string() + ": " + ec.message());
  return dir;
}

}  // namespace sw
