// SettingsStore on SQLite: open with integrity check and recovery from a hostile disk, a cache,
// batched commits merged with another copy's, and a background retry of a locked file.
#include "platform/store/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/portable.h"

namespace sw {
namespace fs = std::filesystem;

std::function<StoreMerge(std::string_view)> SettingsStore::mergeRule;
std::function<void()> SettingsStore::afterCommit;

namespace {

// A commit waits this long for another connection's write lock: long enough to ride out a
// checkpoint, short enough not to stall a frame badly.
constexpr int kBusyTimeoutMs = 100;
// Opening waits longer: a backup tool or a closing copy of the game usually lets go by then.
constexpr int kOpenBusyTimeoutMs = 1000;
// While the file is locked, every this many commits (frames) try it again; a locked try fails at
// once, so it costs the frame nothing.
constexpr int kRetryEveryCommits = 30;
// With nothing to write, a frame's commit looks for another copy's writes every this many frames.
constexpr int kLookEveryFrames = 30;
// The last try when the game closes waits this long for the lock to go.
constexpr int kLastTryBusyTimeoutMs = 2000;

enum class ValueType : uint8_t { Int, Float };

struct Value {
  ValueType type;
  uint32_t bits;  // the int32 or float bit pattern, so NaN and -0.0 compare exactly
  bool operator==(const Value&) const = default;
};

struct Entry {
  Value value;
  std::optional<Value> base;  // what the file held when this session last read or wrote the key
  bool dirty = false;
  bool blind = false;  // set while nothing of the file could be read: it may be a default
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using Cache = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
using Rows = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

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
  SqlFailure(int code, const std::string& what, bool diskFull = false)
      : std::runtime_error(what),
        code_(code),
        diskFull_(diskFull || (code & 0xff) == SQLITE_FULL) {}
  int code() const { return code_ & 0xff; }
  /// The disk (or the player's quota on it) has no room: SQLite says "disk I/O error" for the
  /// files it cannot grow, which tells the player nothing.
  bool diskFull() const { return diskFull_; }

 private:
  int code_;
  bool diskFull_;
};

[[noreturn]] void fail(sqlite3* db, int rc, std::string_view doing) {
  const int sysErr = db ? sqlite3_system_errno(db) : 0;
  const bool full = (rc & 0xff) == SQLITE_FULL || sysErr == ENOSPC || sysErr == EDQUOT;
  std::string what = std::string(doing) + ": ";
  what += full ? std::string("the disk is full") : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  throw SqlFailure(rc, what, full);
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

bool isLock(int code) {
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Failures that may come from a file that reads fine but cannot be written where it lies.
bool mayBeReadOnly(int code) {
  switch (code) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
      return true;
    default:
      return false;
  }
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
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
}

struct Connection {
  Db db;  // declared first so the statements are finalized before it closes
  Stmt select, selectOne, upsert, begin, commit, rollback, dataVersion;
  bool writable = false;
};

struct Opened {
  Connection conn;
  Rows rows;
};

constexpr const char* kSelectAll = "SELECT key, type, value FROM settings";
// The game's table as SQLite keeps its statement; a table of that name made any other way (other
// columns, keys or checks) is another program's, and writing to it could fail or mislead.
constexpr std::string_view kTable =
    "settings(key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float')), value) WITHOUT ROWID";

// The file must hold nothing but the game's own table, shaped as the game makes it: another
// program's database (or a "settings" table of its own) is not ours to add rows to.
void checkOurs(sqlite3* db) {
  Stmt schema = prepare(db, "SELECT type, name, sql FROM sqlite_schema", "reading the schema");
  std::string others, ours;
  int rc;
  while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
    auto text = [&](int col) {
      auto* t = reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), col));
      return std::string(t ? t : "");
    };
    if (text(0) == "table" && text(1) == "settings") {
      ours = text(2);
    } else {
      others += (others.empty() ? "" : ", ") + text(0) + " '" + text(1) + "'";
    }
  }
  if (rc != SQLITE_DONE) fail(db, rc, "reading the schema");
  if (!others.empty())
    throw SqlFailure(SQLITE_NOTADB, "not this game's save: it holds the " + others);
  if (!ours.empty() && ours != "CREATE TABLE " + std::string(kTable)) {
    std::replace(ours.begin(), ours.end(), '\n', ' ');  // the open message is one line
    throw SqlFailure(SQLITE_NOTADB,
                     "not this game's save: its settings table is made as '" + ours + "'");
  }
}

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
  checkOurs(db);
}

void useWal(sqlite3* db, const std::string& name) {
#ifdef __EMSCRIPTEN__
  // The page's file system has no shared memory for the WAL index, and the page is the file's
  // only user: the rollback journal it starts with is the safe choice there. Holding the file's
  // lock for good spares every transaction (and every look for other writers) the file checks a
  // shared lock starts with, each of which is a call out of the wasm.
  (void)name;
  exec(db, "PRAGMA locking_mode=EXCLUSIVE");
  return;
#endif
  Stmt mode = prepare(db, "PRAGMA journal_mode=WAL");
  int rc = sqlite3_step(mode.get());
  if (rc != SQLITE_ROW) fail(db, rc, "PRAGMA journal_mode=WAL");
  std::string got = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
  if (got != "wal" && got != "memory") {
    log::warn("settings: " + name + " cannot use a WAL journal here; using '" + got + "' instead");
  }
}

// One row's value, or nullopt (with a warning naming the key) when it is not one the game wrote.
std::optional<Value> decodeRow(sqlite3_stmt* s, int typeCol, const std::string& key) {
  auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, typeCol));
  std::string_view type = t ? t : "";
  const int valueCol = typeCol + 1;
  int storage = sqlite3_column_type(s, valueCol);
  if (type == "int" && storage == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(s, valueCol);
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return Value{ValueType::Int, bitCast<uint32_t>(static_cast<int32_t>(v))};
  } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
    const double d = sqlite3_column_double(s, valueCol);
    // A double past the float range is no float the game wrote; converting it is undefined.
    if (!std::isfinite(d) || std::abs(d) <= std::numeric_limits<float>::max())
      return Value{ValueType::Float, bitCast<uint32_t>(static_cast<float>(d))};
  } else if (type == "float" && storage == SQLITE_NULL) {
    // SQLite cannot hold a NaN REAL; commit() writes NaN as NULL.
    return Value{ValueType::Float, bitCast<uint32_t>(std::numeric_limits<float>::quiet_NaN())};
  }
  // Left in the file untouched: a later set of the same key replaces the row.
  log::warn("settings: ignoring unreadable value for key '" + key + "'");
  return std::nullopt;
}

Rows loadRows(sqlite3* db, sqlite3_stmt* select) {
  Rows rows;
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    if (auto v = decodeRow(select, 1, key)) rows.emplace(std::move(key), *v);
  }
  sqlite3_reset(select);
  if (rc != SQLITE_DONE) fail(db, rc, "loading settings");
  return rows;
}

sqlite3* openRaw(Connection& conn, const std::string& name, int flags, int busyMs) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  conn.db.reset(raw);
  if (rc != SQLITE_OK) fail(raw, rc, "open");
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busyMs);
  return raw;
}

// A write that is rolled back at once: a file can open read-write and still refuse writes (its
// header may say it is of a later format), and that must show now, not as a commit failing on
// every frame of a session that believes it saves.
void probeWrite(Connection& c) {
  sqlite3* db = c.db.get();
  run(db, c.begin.get());
  try {
    sqlite3_stmt* up = c.upsert.get();
    sqlite3_bind_text(up, 1, "\x01write probe", -1, SQLITE_STATIC);
    sqlite3_bind_text(up, 2, "int", 3, SQLITE_STATIC);
    sqlite3_bind_int(up, 3, 0);
    run(db, up);
  } catch (const SqlFailure&) {
    sqlite3_step(c.rollback.get());
    sqlite3_reset(c.rollback.get());
    throw;
  }
  run(db, c.rollback.get());
}

// Throws SqlFailure; nothing is kept from a failed attempt.
Opened openFile(const std::string& name, int busyMs) {
  Opened o;
  sqlite3* db = openRaw(o.conn, name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyMs);
  // SQLite quietly opens a file it may not write read-only; say so instead of failing later.
  if (sqlite3_db_readonly(db, "main") == 1)
    throw SqlFailure(SQLITE_READONLY, "open: the file is read-only");
  // Closing a damaged file must not checkpoint its journal into it: the file is moved aside
  // exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  checkReadable(db);
  // A fresh store's few dozen values fit in two small pages, and with the write-ahead log kept
  // short (its space is reused from its start after each checkpoint) the store fits on a nearly
  // full disk and goes on saving there without asking it for new room.
  exec(db, "PRAGMA page_size=1024");
  useWal(db, name);
  exec(db, "PRAGMA wal_autocheckpoint=8");
  // WAL with NORMAL syncs only at checkpoints, yet every commit is in the OS before commit()
  // returns, so a killed game keeps it; only a power cut can drop the last few frames' values,
  // and that costs less than an fsync on every frame that changes a setting.
  exec(db, "PRAGMA synchronous=NORMAL");
  exec(db, ("CREATE TABLE IF NOT EXISTS " + std::string(kTable)).c_str());
  o.conn.select = prepare(db, kSelectAll);
  o.conn.selectOne = prepare(db, "SELECT type, value FROM settings WHERE key = ?1");
  o.conn.upsert =
      prepare(db, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)");
  o.conn.begin = prepare(db, "BEGIN IMMEDIATE");
  o.conn.commit = prepare(db, "COMMIT");
  o.conn.rollback = prepare(db, "ROLLBACK");
  o.conn.dataVersion = prepare(db, "PRAGMA data_version");
  o.conn.writable = true;
  o.rows = loadRows(db, o.conn.select.get());
  probeWrite(o.conn);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);  // from here on it is the frames that wait
  return o;
}

// "file:" URI of a path, every byte outside the unreserved set percent-encoded.
std::string fileUri(const std::string& path, const char* query) {
  std::string out = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out + "?" + query;
}

// Reads a file this process may not write. "mode=ro" still replays a journal left by a killed
// game when SQLite can; where it cannot even make its shared-memory file (a read-only folder),
// "immutable" reads the file as it lies.
Opened openReadOnly(const std::string& name) {
  const fs::path absolute = fs::absolute(name);
  std::optional<SqlFailure> first;
  for (const char* query : {"mode=ro", "immutable=1"}) {
    try {
      Opened o;
      sqlite3* db = openRaw(o.conn, fileUri(absolute.string(), query),
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, kOpenBusyTimeoutMs);
      checkReadable(db);
      Stmt hasTable = prepare(db, "SELECT 1 FROM sqlite_schema WHERE name = 'settings'");
      if (sqlite3_step(hasTable.get()) == SQLITE_ROW) {
        o.conn.select = prepare(db, kSelectAll);
        o.rows = loadRows(db, o.conn.select.get());
      }
      return o;
    } catch (const SqlFailure& e) {
      if (!first) first = e;
      if (!mayBeReadOnly(e.code())) throw;
    }
  }
  throw *first;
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

// The game's rows of a file that may not have the table yet.
Rows rowsIfAny(sqlite3* db) {
  Stmt hasTable = prepare(db, "SELECT 1 FROM sqlite_schema WHERE name = 'settings'");
  if (sqlite3_step(hasTable.get()) != SQLITE_ROW) return {};
  Stmt select = prepare(db, kSelectAll);
  return loadRows(db, select.get());
}

// The values the file holds now, read without touching it or waiting for its lock: another
// program's lock (or a full disk) must not make the game show level 1 and no coins, nor later
// save those defaults over the real values. The file and its journals are copied aside and the
// copy opened, which replays what was committed; where no copy can be made the file is read as it
// lies. nullopt when neither works.
std::optional<Rows> readSnapshot(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return Rows{};
  std::string tmpl = (fs::temp_directory_path(ec) / "steelway-save-XXXXXX").string();
  if (ec) tmpl = "/tmp/steelway-save-XXXXXX";
  if (char* made = mkdtemp(tmpl.data())) {
    const fs::path dir = made;
    const fs::path copy = dir / "settings.db";
    bool copied = fs::copy_file(file, copy, ec) && !ec;
    for (std::string_view side : {"-wal", "-journal"}) {
      const fs::path from = withSuffix(file, side);
      if (copied && fs::exists(from, ec)) copied = fs::copy_file(from, withSuffix(copy, side), ec);
    }
    std::optional<Rows> rows;
    if (copied) {
      try {
        Connection c;
        sqlite3* db = openRaw(c, copy.string(), SQLITE_OPEN_READWRITE, 0);
        checkReadable(db);
        rows = rowsIfAny(db);
      } catch (const SqlFailure& e) {
        log::warn(std::string("settings: a copy of the saved progress cannot be read (") +
                  e.what() + ")");
      }
    }
    fs::remove_all(dir, ec);
    if (rows) return rows;
  }
  try {
    Connection c;
    sqlite3* db = openRaw(c, fileUri(fs::absolute(file).string(), "immutable=1"),
                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, 0);
    checkReadable(db);
    return rowsIfAny(db);
  } catch (const SqlFailure& e) {
    log::warn(std::string("settings: the saved progress cannot be read meanwhile (") + e.what() +
              ")");
  }
  return std::nullopt;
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

// Holds "<file>.lock" for the life of the store so a second copy of the game can tell, at
// start, that it is not alone. The kernel drops the lock with the process, however it ends.
class CopyLock {
 public:
  explicit CopyLock(const fs::path& file) {
    fd_ = ::open(withSuffix(file, ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;  // a read-only folder: nobody can write there anyway
    shared_ = flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  }
  ~CopyLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  CopyLock(const CopyLock&) = delete;
  CopyLock& operator=(const CopyLock&) = delete;
  bool shared() const { return shared_; }

 private:
  int fd_ = -1;
  bool shared_ = false;
};

int32_t asInt(const Value& v) {
  return bitCast<int32_t>(v.bits);
}

// The value to write for a key this session changed, given what the file holds now.
Value merged(std::string_view key, const Entry& e, const std::optional<Value>& inFile) {
  if (inFile == e.base || !inFile) return e.value;  // nobody else wrote it: ours stands
  const StoreMerge rule =
      SettingsStore::mergeRule ? SettingsStore::mergeRule(key) : StoreMerge::Latest;
  // A choice made while the saved one could not be read was most likely the default the game
  // showed for it: the saved choice stands.
  if (e.blind && rule == StoreMerge::Latest) return *inFile;
  const Value& mine = e.value;
  if (rule == StoreMerge::Latest || mine.type != inFile->type) return mine;
  if (mine.type == ValueType::Float) {
    if (rule != StoreMerge::Max) return mine;
    return bitCast<float>(inFile->bits) > bitCast<float>(mine.bits) ? *inFile : mine;
  }
  if (rule == StoreMerge::Max) return asInt(*inFile) > asInt(mine) ? *inFile : mine;
  const int64_t base = e.base && e.base->type == ValueType::Int ? asInt(*e.base) : 0;
  const int64_t sum = int64_t{asInt(*inFile)} + (int64_t{asInt(mine)} - base);
  const auto kept =
      static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
  return Value{ValueType::Int, bitCast<uint32_t>(kept)};
}

std::atomic<SettingsStore*> gCurrent{nullptr};

}  // namespace

struct SettingsStore::Impl {
  Connection conn;
  Cache cache;
  std::vector<Cache::value_type*> dirtyList;  // nodes never move and keys are never erased
  std::string lastCommitError;
  StoreMode mode = StoreMode::Memory;
  std::unique_ptr<CopyLock> copyLock;
  int commitsSinceTry = 0;
  int framesSinceLook = 0;
  int64_t dataVersion = -1;
  bool readSaved = false;  // the file's values (or a copy's) have been read
  bool failing = false;    // the last commit (or retry of the file) failed
  std::string problem;     // what the player is told while values wait to be saved

  // Takes the rows as the file holds them: every key this session has not changed reads as the
  // file says; a changed one keeps its value and merges with the row at its next commit.
  void takeRows(const Rows& rows) {
    for (const auto& [key, v] : rows) {
      auto it = cache.find(key);
      if (it == cache.end()) {
        cache.emplace(key, Entry{v, v});
      } else if (!it->second.dirty) {
        it->second.value = v;
        it->second.base = v;
        it->second.blind = false;
      }
    }
  }

  void adopt(Opened o, StoreMode m) {
    conn = std::move(o.conn);
    mode = m;
    takeRows(o.rows);
    readSaved = true;
    dataVersion = readDataVersion();
  }

  // The keys and values still to be saved, for the player and the log.
  std::string pendingList() const {
    std::string out;
    for (const Cache::value_type* node : dirtyList) {
      const Value& v = node->second.value;
      out += (out.empty() ? "" : ", ") + node->first + " = " +
             (v.type == ValueType::Int ? std::to_string(bitCast<int32_t>(v.bits))
                                       : std::to_string(bitCast<float>(v.bits)));
    }
    return out;
  }

  int64_t readDataVersion() {
    sqlite3_stmt* s = conn.dataVersion.get();
    if (!s) return -1;
    int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_reset(s);
    return v;
  }

  // Another connection committed since the last look: take its rows.
  void pickUpOtherWrites() {
    const int64_t v = readDataVersion();
    if (v == dataVersion || v < 0) return;
    dataVersion = v;
    takeRows(loadRows(conn.db.get(), conn.select.get()));
  }

  const Entry* find(std::string_view key) const {
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : &it->second;
  }

  void set(std::string_view key, ValueType type, uint32_t bits) {
    const Value v{type, bits};
    auto it = cache.find(key);
    if (it == cache.end()) {
      it = cache.emplace(std::string(key), Entry{v, std::nullopt, false, !readSaved}).first;
    } else if (it->second.value == v) {
      return;
    } else {
      it->second.value = v;
    }
    if (!it->second.dirty) {
      it->second.dirty = true;
      dirtyList.push_back(&*it);
    }
  }

  std::optional<Value> rowNow(const std::string& key) {
    sqlite3_stmt* s = conn.selectOne.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<Value> out;
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) out = decodeRow(s, 0, key);
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(conn.db.get(), rc, "reading a setting");
    return out;
  }

  // Writes every dirty value merged with the file's row; returns what was written, in
  // dirtyList order, for the caller to take once the transaction is in.
  std::vector<Value> writeDirty() {
    sqlite3* db = conn.db.get();
    if (!db) throw SqlFailure(SQLITE_CANTOPEN, "no settings database is open");
    run(db, conn.begin.get());
    std::vector<Value> written;
    sqlite3_stmt* up = conn.upsert.get();
    for (const Cache::value_type* node : dirtyList) {
      const std::string& key = node->first;
      const Value v = merged(key, node->second, rowNow(key));
      written.push_back(v);
      sqlite3_bind_text(up, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (v.type == ValueType::Int) {
        sqlite3_bind_text(up, 2, "int", 3, SQLITE_STATIC);
        sqlite3_bind_int(up, 3, bitCast<int32_t>(v.bits));
      } else {
        sqlite3_bind_text(up, 2, "float", 5, SQLITE_STATIC);
        float f = bitCast<float>(v.bits);
        if (std::isnan(f)) {
          sqlite3_bind_null(up, 3);
        } else {
          sqlite3_bind_double(up, 3, f);
        }
      }
      run(db, up);
    }
    run(db, conn.commit.get());
    return written;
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
  Impl& im = *impl_;
  im.copyLock = std::make_unique<CopyLock>(file_);

  const std::string name = file_.string();
  // Each way in ends by saying, in one line, how this session's progress is kept.
  auto say = [&](const std::string& line) {
    openMessage_ = line;
    if (im.copyLock->shared() && im.mode == StoreMode::Saving)
      openMessage_ = "Another copy of the game is using " + name +
                     ": both save, and neither overwrites what the other earned.";
    if (!openMessage_.empty()) log::warn(openMessage_);
  };
  auto notSaved = [&](const std::string& why) {
    im.mode = StoreMode::Memory;
    say("Progress cannot be saved this session: " + name + " " + why + ".");
  };
  // A lock or a full disk: the session shows what the file holds, keeps what is earned in memory
  // and saves it, merged, once the file can be written.
  auto waiting = [&](const std::string& why, bool diskFull) {
    im.mode = StoreMode::Waiting;
    const std::optional<Rows> rows = readSnapshot(file_);
    if (rows) {
      im.takeRows(*rows);
      im.readSaved = true;
    }
    const std::string shown =
        rows ? "the game starts with what it holds, " : "it cannot even be read now, so the game ";
    if (diskFull) {
      im.failing = true;
      im.problem = "The disk holding " + name +
                   " is full: nothing can be saved until there is room; the game keeps trying.";
      say("The disk holding saved progress in " + name + " is full (" + why + "): " + shown +
          "keeps what is earned and saves it as soon as there is room.");
    } else {
      say("Saved progress in " + name + " is locked by another program (" + why + "): " + shown +
          "keeps trying and saves what is earned meanwhile once it is free.");
    }
  };
  // True when the session is settled; false, with `why` saying what is wrong with the contents,
  // when the file must be moved aside.
  auto readOnly = [&](std::string& why) {
    try {
      im.adopt(openReadOnly(name), StoreMode::ReadOnly);
      say("Saved progress in " + name + " can be read but not written (" + why +
          "): the game starts with it, and nothing earned now will be saved.");
      return true;
    } catch (const SqlFailure& e) {
      if (isLock(e.code()) || e.diskFull()) {
        waiting(e.what(), e.diskFull());
        return true;
      }
      if (isTransient(e.code())) {
        notSaved("can be neither written nor read (" + std::string(e.what()) + ")");
        return true;
      }
      why = e.what();
      return false;
    }
  };

  // Each way out of this settles the mode and says it once.
  [&] {
    std::string why;
    try {
      im.adopt(openFile(name, kOpenBusyTimeoutMs), StoreMode::Saving);
      say("");
      return;
    } catch (const SqlFailure& e) {
      why = e.what();
      const bool exists = fs::exists(fs::symlink_status(file_, ec));
      if (isLock(e.code()) || e.diskFull()) return waiting(why, e.diskFull());
      if (!exists) return notSaved("cannot be created (" + why + ")");
      if (mayBeReadOnly(e.code())) {
        if (readOnly(why)) return;
      } else if (isTransient(e.code())) {
        return notSaved("cannot be opened (" + why + ")");
      }
    }

    fs::path moved = moveAside(file_, ec);
    if (ec) {
      return notSaved("could not be read (" + why + ") nor moved aside (" + ec.message() + ")");
    }
    try {
      im.adopt(openFile(name, kOpenBusyTimeoutMs), StoreMode::Saving);
    } catch (const SqlFailure& e) {
      return notSaved("was moved to " + moved.string() + " (" + why +
                      ") and a fresh one cannot be started (" + e.what() + ")");
    }
    say("Saved settings could not be read (" + why + "); the old file was moved to " +
        moved.string() + " and the game starts with fresh settings.");
  }();
}

SettingsStore::~SettingsStore() {
  Impl& im = *impl_;
  std::string why;
  if (im.mode == StoreMode::Waiting && !im.dirtyList.empty()) {
    try {
      im.adopt(openFile(file_.string(), kLastTryBusyTimeoutMs), StoreMode::Saving);
    } catch (const SqlFailure& e) {
      why =
          e.diskFull() ? "the disk is full" : "it is still locked (" + std::string(e.what()) + ")";
    }
  }
  commit();
  if (im.mode == StoreMode::Saving && !im.dirtyList.empty() && why.empty())
    why = im.lastCommitError;
  // Whatever kept them out of the file, the player learns which values were lost, and their
  // values, rather than finding them gone at the next start.
  if (!why.empty() && !im.dirtyList.empty())
    log::error("settings: " + std::to_string(im.dirtyList.size()) +
               " values of this session could not be saved to " + file_.string() + " (" + why +
               "): " + im.pendingList());
  SettingsStore* self = this;
  gCurrent.compare_exchange_strong(self, nullptr);
}

std::vector<SettingsStore::Stored> SettingsStore::values() const {
  std::vector<Stored> out;
  out.reserve(impl_->cache.size());
  for (const auto& [key, e] : impl_->cache) {
    Stored s;
    s.key = key;
    s.isFloat = e.value.type == ValueType::Float;
    if (s.isFloat)
      s.f = bitCast<float>(e.value.bits);
    else
      s.i = bitCast<int32_t>(e.value.bits);
    out.push_back(std::move(s));
  }
  std::sort(out.begin(), out.end(), [](const Stored& a, const Stored& b) { return a.key < b.key; });
  return out;
}

int32_t SettingsStore::getInt(std::string_view key) const {
  const Entry* e = impl_->find(key);
  return e && e->value.type == ValueType::Int ? bitCast<int32_t>(e->value.bits) : 0;
}

float SettingsStore::getFloat(std::string_view key) const {
  const Entry* e = impl_->find(key);
  return e && e->value.type == ValueType::Float ? bitCast<float>(e->value.bits) : 0.0f;
}

void SettingsStore::setInt(std::string_view key, int32_t v) {
  impl_->set(key, ValueType::Int, bitCast<uint32_t>(v));
}

void SettingsStore::setFloat(std::string_view key, float v) {
  impl_->set(key, ValueType::Float, bitCast<uint32_t>(v));
}

bool SettingsStore::has(std::string_view key) const {
  return impl_->find(key) != nullptr;
}

void SettingsStore::commitFrame() {
  Impl& im = *impl_;
  if (im.mode == StoreMode::Saving && im.dirtyList.empty() &&
      ++im.framesSinceLook < kLookEveryFrames)
    return;
  // A full or failing disk is tried again every few frames, not on every one.
  if (im.mode == StoreMode::Saving && im.failing && ++im.commitsSinceTry < kRetryEveryCommits)
    return;
  im.commitsSinceTry = 0;
  commit();
}

void SettingsStore::commit() {
  Impl& im = *impl_;
  im.framesSinceLook = 0;
  if (im.mode == StoreMode::Waiting && ++im.commitsSinceTry >= kRetryEveryCommits) {
    im.commitsSinceTry = 0;
    try {
      im.adopt(openFile(file_.string(), 0), StoreMode::Saving);
      im.failing = false;
      im.problem.clear();
      log::info("settings: " + file_.string() +
                " is free again; this session's values are merged into it");
    } catch (const SqlFailure& e) {
      if (!isLock(e.code()) && e.what() != im.lastCommitError) {
        im.lastCommitError = e.what();
        log::error("settings: " + file_.string() + " still cannot be opened (" + e.what() + ")");
      }
    }
  }
  if (im.mode != StoreMode::Saving) return;  // values stay in memory, and dirty
  try {
    im.pickUpOtherWrites();
  } catch (const SqlFailure& e) {
    log::error(std::string("settings: cannot read what another copy saved: ") + e.what());
  }
  if (im.dirtyList.empty()) return;
  std::vector<Value> written;
  auto rollBack = [&] {
    if (sqlite3* db = im.conn.db.get(); db && !sqlite3_get_autocommit(db)) {
      sqlite3_step(im.conn.rollback.get());
      sqlite3_reset(im.conn.rollback.get());
    }
  };
  try {
    try {
      written = im.writeDirty();
    } catch (const SqlFailure& e) {
      if (!e.diskFull()) throw;
      // The log may have grown into the last free space: copying it into the file lets the
      // next transaction reuse it from its start, needing no new room.
      rollBack();
      sqlite3_wal_checkpoint_v2(im.conn.db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                nullptr);
      written = im.writeDirty();
    }
  } catch (const SqlFailure& e) {
    rollBack();
    im.failing = true;
    const std::string n = std::to_string(im.dirtyList.size());
    im.problem = e.diskFull() ? "The disk holding " + file_.string() + " is full: " + n +
                                    " values are not saved yet; the game keeps trying."
                              : "Progress cannot be saved to " + file_.string() + " (" + e.what() +
                                    "): " + n + " values wait; the game keeps trying.";
    // A failing disk fails every frame; one line per distinct failure keeps the log readable.
    if (e.what() != im.lastCommitError) {
      im.lastCommitError = e.what();
      log::error("settings: " + im.problem + " (" + im.pendingList() + ")");
    }
    return;
  }
  if (im.failing) log::info("settings: " + file_.string() + " saves again");
  im.failing = false;
  im.problem.clear();
  for (size_t i = 0; i < im.dirtyList.size(); ++i) {
    Entry& e = im.dirtyList[i]->second;
    e.value = written[i];
    e.base = written[i];
    e.dirty = false;
    e.blind = false;
  }
  im.dirtyList.clear();
  im.lastCommitError.clear();
  // Our own commit leaves data_version alone; only other writers move it.
  if (afterCommit) afterCommit();
}

const std::string& SettingsStore::saveProblem() const {
  return impl_->problem;
}

bool SettingsStore::dirty() const {
  return !impl_->dirtyList.empty();
}

StoreMode SettingsStore::mode() const {
  return impl_->mode;
}

bool SettingsStore::sharedWithAnotherCopy() const {
  return impl_->copyLock && impl_->copyLock->shared();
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
