// Tests for SettingsStore: typed values, restarts, dirty tracking, crash safety, damaged files.
#include "platform/store/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../../app/run_steelway.h"
#include "lock_holder.h"
#include "platform/engine/log.h"
#include "tiny_disk.h"

namespace sw {
namespace {
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so comparing with known bytes fails
// instead of throwing. Callers that build damaged files check for empty themselves.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. Empty bytes still create the file, which the test of a
// zero-length store needs.
void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// += appends to the file name itself, where / would name something inside it: "settings.db" with
// "-wal" gives "settings.db-wal", the name SQLite uses for the write-ahead log of that database.
fs::path withSuffix(const fs::path& p, const std::string& suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

// A second connection for looking at, or interfering with, the file behind the store's back.
class RawDb {
 public:
  // Creates the database when the file does not exist, which foreignDb() relies on. The result of
  // opening is not looked at here; a problem shows in what exec() or firstText() returns.
  explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Returns SQLite's result code. Calls share one connection, so a transaction begun in one call
  // stays open, with its locks, until a later call ends it.
  int exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }

  // Gives the first column of the first row as text; SQLite converts numbers, so a stored 99
  // compares as "99" and 0.5 as "0.5". Failures come back as marked words that no expected value
  // matches, so a bad query shows in the failure message. A NULL reads as "<no row>".
  std::string firstText(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::string out = "<prepare failed>";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      out = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0)
                ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                : "<no row>";
    }
    // The text belongs to the statement and is gone after this call, so it has been copied into
    // out first. Finalizing the null statement of a failed prepare does nothing.
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the real name over the six X's, so it needs a buffer it may change, and
    // dir_ can be set only afterwards. Each test gets a whole folder because a store can leave
    // journal and moved files beside its own.
    std::string dir = (fs::temp_directory_path() / "steelway-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    file_ = dir_ / "settings.db";
  }
  // Stores are locals of the test body, so they are closed by the time their folder is removed.
  void TearDown() override { fs::remove_all(dir_); }

  // Every "<name>.damaged-YYYYMMDD-HHMMSS[-n]" file beside file_, oldest name first.
  std::vector<fs::path> movedFiles() const {
    const std::string prefix = file_.filename().string() + ".damaged-";
    auto digits = [](std::string_view s) {
      return !s.empty() &&
             std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      std::string_view rest = std::string_view(name).substr(prefix.size());
      // The stamp is 8 digits, a dash and 6 digits, 15 characters in all. The length is checked
      // first because the reads after it would otherwise run past the end of a short name.
      if (rest.size() < 15 || !digits(rest.substr(0, 8)) || rest[8] != '-' ||
          !digits(rest.substr(9, 6))) {
        continue;
      }
      // After the stamp comes nothing or a dash with a number. A journal moved along with its file
      // ends in "-wal" and fails the digit check, so it is not counted as another damaged store.
      rest.remove_prefix(15);
      if (rest.empty() || (rest[0] == '-' && digits(rest.substr(1)))) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
  fs::path file_;
};

// --- typed values ----------------------------------------------------------------------------

struct Stored {
  // Exactly one of i and f is set in each entry, and that one says which type the key has. The
  // view does not own its text, which is fine for the literals used below.
  std::string_view key;
  std::optional<int32_t> i;
  std::optional<float> f;
};

// Values picked for what a careless conversion would lose: both ends of the int range, the sign of
// zero, the smallest denormal, infinities and NaN. The last key contains a NUL, so its length is
// given: 4 letters, the NUL and 3 letters make 8. Built from the bare literal, the view would stop
// at 4.
const std::vector<Stored>& typedValues() {
  static const std::vector<Stored> values = {
      {"zero", 0, {}},
      {"negative", -1, {}},
      {"int_min", std::numeric_limits<int32_t>::min(), {}},
      {"int_max", std::numeric_limits<int32_t>::max(), {}},
      {"volume", {}, 0.25f},
      {"negative_zero", {}, -0.0f},
      {"float_max", {}, std::numeric_limits<float>::max()},
      {"denormal", {}, std::numeric_limits<float>::denorm_min()},
      {"inf", {}, std::numeric_limits<float>::infinity()},
      {"minus_inf", {}, -std::numeric_limits<float>::infinity()},
      {"nan", {}, std::numeric_limits<float>::quiet_NaN()},
      {"", 42, {}},  // an empty key is still a key
      {std::string_view("with\0nul", 8), 9, {}},
  };
  return values;
}

// A key has one type, and asking for the other reads zero instead of a converted number. Floats
// are compared by their bits, since == would let -0.0f pass for 0.0f. NaN is unequal even to
// itself, so it has its own branch, which has to come before the bit comparison.
void expectTypedValues(const SettingsStore& s) {
  for (const Stored& v : typedValues()) {
    SCOPED_TRACE(std::string(v.key));
    EXPECT_TRUE(s.has(v.key));
    if (v.i) {
      EXPECT_EQ(s.getInt(v.key), *v.i);
      EXPECT_EQ(std::bit_cast<uint32_t>(s.getFloat(v.key)), 0u) << "an int reads as +0.0f";
    } else if (std::isnan(*v.f)) {
      EXPECT_TRUE(std::isnan(s.getFloat(v.key)));
      EXPECT_EQ(s.getInt(v.key), 0);
    } else {
      EXPECT_EQ(std::bit_cast<uint32_t>(s.getFloat(v.key)), std::bit_cast<uint32_t>(*v.f));
      EXPECT_EQ(s.getInt(v.key), 0);
    }
  }
}

TEST_F(SettingsStoreTest, TypedValuesRoundTripInSessionAndAfterRestart) {
  {
    // No commit() is called, so the values reach the file when this store closes at the end of the
    // block. The check inside covers the session; the store opened after it can know them from the
    // file alone.
    SettingsStore s(file_);
    for (const Stored& v : typedValues()) {
      if (v.i) s.setInt(v.key, *v.i);
      if (v.f) s.setFloat(v.key, *v.f);
    }
    expectTypedValues(s);
  }
  SettingsStore s(file_);
  EXPECT_EQ(s.openMessage(), "");
  expectTypedValues(s);
}

TEST_F(SettingsStoreTest, AbsentKeysReadZero) {
  SettingsStore s(file_);
  s.setInt("coins", 5);
  // Near misses of "coins": a shortened name, a trailing space and another case. Keys match in
  // full or not at all.
  for (std::string_view key : {"missing", "coin", "coins ", "Coins"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(s.has(key));
    EXPECT_EQ(s.getInt(key), 0);
    EXPECT_EQ(std::bit_cast<uint32_t>(s.getFloat(key)), 0u);
  }
}

// --- restarts ---------------------------------------------------------------------------------

TEST_F(SettingsStoreTest, CommittedAndUncommittedValuesSurviveRestart) {
  {
    SettingsStore s(file_);
    s.setInt("coins", 1200);
    s.setFloat("volume", 0.5f);
    s.setInt("retyped", 3);
    // From here the file has coins 1200 and retyped as an int. The three changes after it are
    // saved by closing, so the next store must see 1300 and a float where the int was.
    s.commit();
    s.setInt("level", 7);         // left dirty: closing the store saves it
    s.setFloat("retyped", 2.5f);  // replaces the int
    s.setInt("coins", 1300);
  }
  {
    SettingsStore s(file_);
    EXPECT_EQ(s.openMessage(), "");
    // Loading values is not a change: a store just opened has nothing to write.
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(s.getInt("coins"), 1300);
    EXPECT_EQ(s.getFloat("volume"), 0.5f);
    EXPECT_EQ(s.getInt("level"), 7);
    EXPECT_EQ(s.getFloat("retyped"), 2.5f);
    // The float took the place of the int under the same key. If both had been kept, this would
    // still read 3.
    EXPECT_EQ(s.getInt("retyped"), 0);
    s.setInt("level", 8);
  }
  SettingsStore s(file_);
  EXPECT_EQ(s.getInt("level"), 8) << "a reopened store writes as well as it reads";
}

TEST_F(SettingsStoreTest, CreatesMissingParentFolders) {
  // Neither "a" nor "b" exists yet. The temporary store below closes at the end of its statement,
  // so its value is on disk before the second one opens.
  const fs::path deep = dir_ / "a" / "b" / "settings.db";
  { SettingsStore(deep).setInt("coins", 3); }
  SettingsStore s(deep);
  EXPECT_EQ(s.getInt("coins"), 3);
  EXPECT_EQ(s.file(), deep);
}

// --- dirty tracking ---------------------------------------------------------------------------

struct DirtyCase {
  const char* name;
  std::function<void(SettingsStore&)> before;  // committed first
  std::function<void(SettingsStore&)> change;
  // What dirty() must say after change, with everything from before already committed.
  bool dirty;
};
// GoogleTest finds this by argument type and prints the case by name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const DirtyCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsStoreDirty : public SettingsStoreTest,
                           public ::testing::WithParamInterface<DirtyCase> {};

TEST_P(SettingsStoreDirty, OnlyARealChangeMarksDirty) {
  SettingsStore s(file_);
  GetParam().before(s);
  s.commit();
  // Makes sure the starting point is clean, so a dirty store afterwards can come from the change
  // alone.
  ASSERT_FALSE(s.dirty());
  GetParam().change(s);
  EXPECT_EQ(s.dirty(), GetParam().dirty);
}

// NaN never equals itself, so a store that compared with == would take each repeat for a change.
// At namespace scope the lambdas below can use it without capturing it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Equality here means the same type and the same bits. The smallest step up from 0.1f counts as a
// change, and so do 0.0f to -0.0f and int 1 to float 1.0f, though == calls both pairs equal.
// Setting an absent key to 0 counts too: getInt() reads the same as before, but has() does not.
INSTANTIATE_TEST_SUITE_P(
    SettingsStore, SettingsStoreDirty,
    ::testing::Values(DirtyCase{"SameInt", [](auto& s) { s.setInt("k", 4); },
                                [](auto& s) { s.setInt("k", 4); }, false},
                      DirtyCase{"OtherInt", [](auto& s) { s.setInt("k", 4); },
                                [](auto& s) { s.setInt("k", 5); }, true},
                      DirtyCase{"SameFloat", [](auto& s) { s.setFloat("k", 0.1f); },
                                [](auto& s) { s.setFloat("k", 0.1f); }, false},
                      DirtyCase{"OtherFloat", [](auto& s) { s.setFloat("k", 0.1f); },
                                [](auto& s) { s.setFloat("k", std::nextafter(0.1f, 1.0f)); }, true},
                      DirtyCase{"NaNAgain", [](auto& s) { s.setFloat("k", kNaN); },
                                [](auto& s) { s.setFloat("k", kNaN); }, false},
                      DirtyCase{"SignOfZero", [](auto& s) { s.setFloat("k", 0.0f); },
                                [](auto& s) { s.setFloat("k", -0.0f); }, true},
                      DirtyCase{"IntBecomesEqualFloat", [](auto& s) { s.setInt("k", 1); },
                                [](auto& s) { s.setFloat("k", 1.0f); }, true},
                      DirtyCase{"FloatBecomesZeroInt", [](auto& s) { s.setFloat("k", 0.0f); },
                                [](auto& s) { s.setInt("k", 0); }, true},
                      DirtyCase{"AbsentKeySetToZero", [](auto&) {},
                                [](auto& s) { s.setInt("k", 0); }, true},
                      DirtyCase{"ValueLoadedFromFile", [](auto& s) { s.setInt("k", 4); },
                                [](auto& s) {
                                  // The second store knows 4 from the file and not from its own
                                  // setInt(), and writing 4 again must still be no change. The
                                  // outer check then looks at s, which has had nothing new to
                                  // save.
                                  s.commit();
                                  SettingsStore reopened(s.file());
                                  reopened.setInt("k", 4);
                                  EXPECT_FALSE(reopened.dirty());
                                },
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, CommitWritesOnlyChangedValues) {
  SettingsStore s(file_);
  s.setInt("coins", 10);
  s.setInt("level", 2);
  s.commit();

  // Edits made behind the store's back show which rows a later commit rewrote.
  RawDb raw(file_);
  // Puts 99 in all rows while the store still remembers 10 and 2. A row that reads 99 later was
  // left alone; one that was rewritten shows the store's number. That this succeeds also shows
  // that the open store holds no write lock between commits.
  ASSERT_EQ(raw.exec("UPDATE settings SET value = 99"), SQLITE_OK);

  s.setInt("level", 2);  // unchanged: nothing to write
  s.commit();
  EXPECT_EQ(raw.firstText("SELECT value FROM settings WHERE key = 'level'"), "99");

  // One real change: coins must turn from 99 into 11, while level keeps its 99 through the same
  // commit.
  s.setInt("coins", 11);
  EXPECT_TRUE(s.dirty());
  s.commit();
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(raw.firstText("SELECT value FROM settings WHERE key = 'coins'"), "11");
  EXPECT_EQ(raw.firstText("SELECT value FROM settings WHERE key = 'level'"), "99");
}

TEST_F(SettingsStoreTest, FailedCommitKeepsValuesDirtyAndLogsOnce) {
  SettingsStore s(file_);
  s.setInt("coins", 5);
  s.setFloat("volume", 0.75f);

  RawDb other(file_);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
  // commits of s fail until the ROLLBACK. The store was opened before that, so it is the commit
  // that is tested here and not the opening.
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock
  {
    log::Capture logged;
    s.commit();
    s.setInt("level", 3);  // a value changed while the file is locked joins the waiting set
    s.commit();
    EXPECT_TRUE(s.dirty());
    // Two commits failed but one line is expected, and it has to name the file.
    ASSERT_EQ(logged.lines().size(), 1u) << "a failure repeated every frame is logged once";
    EXPECT_NE(logged.lines()[0].find(file_.string()), std::string::npos) << logged.lines()[0];
  }
  ASSERT_EQ(other.exec("ROLLBACK"), SQLITE_OK);

  // The retry needs no new setInt(): all three values were still waiting. The reader is opened
  // while s is still alive, so what it sees was written by this commit and not by closing.
  s.commit();
  EXPECT_FALSE(s.dirty());
  SettingsStore reader(file_);
  EXPECT_EQ(reader.getInt("coins"), 5);
  EXPECT_EQ(reader.getFloat("volume"), 0.75f);
  EXPECT_EQ(reader.getInt("level"), 3);
}

// --- crash safety -----------------------------------------------------------------------------

// Reads whole int32 reports until the child has sent `want` of them (or closed the pipe);
// returns the last one seen, or nullopt if none arrived.
std::optional<int32_t> readReports(int fd, int want) {
  std::optional<int32_t> last;
  int32_t v;
  // A negative want means reading until the pipe ends. That comes once the writer is dead and no
  // other process holds the write end open.
  for (int seen = 0; want < 0 || seen < want; ++seen) {
    ssize_t n = read(fd, &v, sizeof v);
    if (n != static_cast<ssize_t>(sizeof v)) break;  // writes of 4 bytes to a pipe are atomic
    last = v;
  }
  return last;
}

TEST_F(SettingsStoreTest, SigkillDuringCommitsLosesNothingCommitted) {
  // The file is kept through all four rounds and the counter goes on from where the last one
  // stopped, so each round also proves that a store survives being killed, reopened and killed
  // again.
  int32_t lastReported = 0;
  for (int killAfter : {1, 37, 200, 611}) {
    SCOPED_TRACE("killed after " + std::to_string(killAfter) + " commits");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      SettingsStore s(file_);
      // An absent counter reads 0, so the very first commit writes 1. The loop has no exit of its
      // own in the good case; the kill ends it.
      for (int32_t i = s.getInt("counter") + 1;; ++i) {
        s.setInt("counter", i);
        s.setFloat("odometer", static_cast<float>(i) * 0.5f);  // same transaction as counter
        s.commit();
        // _exit() leaves without running the test program's own cleanup in this forked copy. The
        // codes tell a failed commit (3) from a failed report (4) in the status printed below.
        if (s.dirty()) _exit(3);
        // Reported after the commit has returned, so a number in the pipe stands for a value the
        // store claims is saved.
        if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
      }
    }
    // The parent must give up its copy of the write end, or the reading after the kill would wait
    // for an end that cannot come.
    close(fds[1]);
    std::optional<int32_t> before = readReports(fds[0], killAfter);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Collects what the writer still reported between the counted reports and its death. Without
    // this, reported would lag and the upper bound below would be too low.
    std::optional<int32_t> after = readReports(fds[0], -1);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped on its own, status " << status;
    ASSERT_TRUE(before.has_value());
    // With nothing more in the pipe, the last report read before the kill stands.
    const int32_t reported = after.value_or(*before);
    ASSERT_GT(reported, lastReported);
    lastReported = reported;

    EXPECT_EQ(RawDb(file_).firstText("PRAGMA integrity_check"), "ok");
    SettingsStore s(file_);
    EXPECT_EQ(s.openMessage(), "");
    const int32_t counter = s.getInt("counter");
    // The commit under way when the kill landed may or may not have made it.
    EXPECT_GE(counter, reported);
    // The writer can die after a commit and before its report. With 37 as the last report, the
    // file may hold 37 or 38: less means a lost commit, more a report that went missing.
    EXPECT_LE(counter, reported + 1);
    // Both keys were set before one commit, so they must match: counter 38 beside odometer 18.5
    // would mean half a commit got through. Halves of whole numbers this small are exact in a
    // float.
    EXPECT_EQ(s.getFloat("odometer"), static_cast<float>(counter) * 0.5f);
    EXPECT_TRUE(movedFiles().empty());
  }
}

// --- damaged files ----------------------------------------------------------------------------

struct DamageCase {
  const char* name;
  // Returns the bytes to put where the store file goes; scratch is a folder for building them.
  std::function<std::string(const fs::path& scratch)> bytes;
};
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

// A real store file of several pages, closed cleanly so it has no journal beside it.
std::string realStoreBytes(const fs::path& scratch) {
  const fs::path file = scratch / "real.db";
  {
    SettingsStore s(file);
    // Enough rows to fill more than four pages of 4096 bytes, so that cutting the file in half or
    // spoiling its third page hits stored data and not just unused space.
    for (int i = 0; i < 600; ++i) s.setInt("level_" + std::to_string(i) + "_best_time", i);
  }
  // With the log gone, the one file holds the whole store and its bytes alone are a fair starting
  // point for damage.
  EXPECT_FALSE(fs::exists(withSuffix(file, "-wal")));
  return readBytes(file);
}

// The bytes of another program's database, made by the given SQL.
std::function<std::string(const fs::path&)> foreignDb(std::string sql) {
  // sql is captured by copy because the parameter is gone by the time a test runs this. The RawDb
  // is a temporary, closed at the end of its statement, so the bytes are read from a finished
  // file.
  return [sql](const fs::path& scratch) {
    const fs::path foreign = scratch / "foreign.db";
    RawDb(foreign).exec(sql);
    return readBytes(foreign);
  };
}

class SettingsStoreDamage : public SettingsStoreTest,
                            public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SettingsStoreDamage, DamagedFileIsMovedAsideAndStoreStartsFresh) {
  // Inside dir_, so it is removed with the rest, and one level down, where movedFiles() does not
  // look.
  const fs::path scratch = dir_ / "scratch";
  fs::create_directories(scratch);
  const std::string damaged = GetParam().bytes(scratch);
  ASSERT_FALSE(damaged.empty());
  writeBytes(file_, damaged);

  // Started after the damaged bytes are made, so the lines that count come from opening the
  // damaged file and from what follows.
  log::Capture logged;
  std::string message;
  {
    SettingsStore s(file_);
    message = s.openMessage();
    // A key that the real store has. Some damaged files still hold readable pages, but nothing is
    // carried over: the new store starts empty.
    EXPECT_FALSE(s.has("level_0_best_time"));
    EXPECT_FALSE(s.dirty());
    // Saved on closing and read back at the end, which proves that the replacement is a working
    // store.
    s.setInt("coins", 1);
  }

  const std::vector<fs::path> moved = movedFiles();
  ASSERT_EQ(moved.size(), 1u);
  // Compared with == inside EXPECT_TRUE, so that a mismatch does not print kilobytes of binary
  // data.
  EXPECT_TRUE(readBytes(moved[0]) == damaged) << "the damaged bytes are kept as they were";
  EXPECT_NE(message.find(moved[0].string()), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
  EXPECT_EQ(logged.lines(), std::vector<std::string>{message}) << "said once, and nothing else";

  // The file made in place of the damaged one must open without a message, or each start would
  // move another file aside.
  SettingsStore fresh(file_);
  EXPECT_EQ(fresh.openMessage(), "");
  EXPECT_EQ(fresh.getInt("coins"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, SettingsStoreDamage,
    ::testing::Values(
        DamageCase{"GarbageBytes",
                   [](const fs::path&) {
                     // A fixed pattern, the same each run: the bytes start 7, 138 and so on, which
                     // is no SQLite header.
                     std::string junk(8192, '\0');
                     for (size_t i = 0; i < junk.size(); ++i)
                       junk[i] = static_cast<char>(i * 131 + 7);
                     return junk;
                   }},
        DamageCase{"TextFile",
                   [](const fs::path&) { return std::string("coins=1200\nvolume=0.5\n"); }},
        DamageCase{"TruncatedToHalf",
                   [](const fs::path& scratch) {
                     // Half a file still begins with a valid header, so a look at the first bytes
                     // would not find this damage. The size check makes sure that whole pages are
                     // lost.
                     std::string real = realStoreBytes(scratch);
                     EXPECT_GT(real.size(), 4u * 4096u);
                     return real.substr(0, real.size() / 2);
                   }},
        DamageCase{"TruncatedToFirstPage",
                   [](const fs::path& scratch) { return realStoreBytes(scratch).substr(0, 4096); }},
        DamageCase{"TruncatedInsideHeader",
                   [](const fs::path& scratch) { return realStoreBytes(scratch).substr(0, 60); }},
        DamageCase{"PageOverwritten",
                   [](const fs::path& scratch) {
                     std::string real = realStoreBytes(scratch);
                     // Offset 8192 is the start of the third page at 4096 bytes a page. The header
                     // and the file's length stay right, so the pages themselves have to be
                     // checked to notice.
                     std::fill_n(real.begin() + 2 * 4096, 4096, '\x5a');
                     return real;
                   }},
        DamageCase{"ForeignDatabase",
                   foreignDb("CREATE TABLE users(name TEXT); INSERT INTO users VALUES('x')")},
        DamageCase{"ForeignSettingsShape",
                   foreignDb("CREATE TABLE settings(key TEXT, type TEXT, value)")},
        // Found by the store fuzzer: the game's columns, another check; floats could never save.
        DamageCase{"ForeignSettingsCheck",
                   foreignDb("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
                             "NULL CHECK (type IN ('int', 'intat')), value) WITHOUT ROWID")},
        DamageCase{"ForeignSettingsTable",
                   foreignDb("CREATE TABLE settings(name TEXT, data BLOB)")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, DamagedFileKeepsItsJournalBesideIt) {
  writeBytes(file_, std::string(4096, '\x7f'));
  const std::string journal = "journal bytes that belong to the damaged file";
  // Placed under the log name SQLite would look for. If it stayed behind, the fresh settings.db
  // would find a log that belongs to another file, and the damaged one would lose a part of
  // itself.
  writeBytes(withSuffix(file_, "-wal"), journal);

  SettingsStore s(file_);
  const std::vector<fs::path> moved = movedFiles();
  ASSERT_EQ(moved.size(), 1u);
  // Moved under the damaged file's new name with the same ending, so the two still belong
  // together.
  EXPECT_EQ(readBytes(withSuffix(moved[0], "-wal")), journal);
  EXPECT_FALSE(s.has("coins"));
}

TEST_F(SettingsStoreTest, RepeatedDamageNeverOverwritesAnEarlierMovedFile) {
  // Both happen within the same second, so both want the same timestamped name.
  const std::vector<std::string> damages = {std::string(4096, 'a'), std::string(4096, 'b'),
                                            std::string(4096, 'c')};
  for (const std::string& bytes : damages) {
    // Overwrites the fresh store left by the previous round, which makes it damaged again.
    writeBytes(file_, bytes);
    SettingsStore s(file_);
    EXPECT_NE(s.openMessage(), "");
  }
  std::vector<std::string> kept;
  for (const fs::path& p : movedFiles()) kept.push_back(readBytes(p));
  // Compared as a sorted list, whatever names the files were given. A moved file that had been
  // overwritten would leave fewer than three or the same letter twice.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, damages);
}

TEST_F(SettingsStoreTest, EmptyFileIsAFreshStoreNotDamage) {
  // SQLite takes a zero-length file for an empty database, so there is nothing to rescue and
  // nothing to report.
  writeBytes(file_, "");
  SettingsStore s(file_);
  EXPECT_EQ(s.openMessage(), "");
  EXPECT_TRUE(movedFiles().empty());
}

// --- a hostile disk --------------------------------------------------------------------------

// The game's own merge rules for the keys these tests use.
class MergeRules {
 public:
  // The rule is static and applies to all stores in the process. Add applies this copy's own
  // change to the file's number, Max keeps the higher one and Latest takes the last one written.
  // The destructor clears it, so tests without this object run with no rule set.
  MergeRules() {
    SettingsStore::mergeRule = [](std::string_view k) {
      if (k == "coins") return StoreMerge::Add;
      if (k == "level") return StoreMerge::Max;
      return StoreMerge::Latest;
    };
  }
  ~MergeRules() { SettingsStore::mergeRule = nullptr; }
};

// Another program's lock at start used to show no coins and level 1, and once it went the session's
// defaults overwrote the saved volumes: the locked file's committed state is read from a copy.
TEST_F(SettingsStoreTest, ALockAtStartShowsTheSavedProgressAndMergesWhatWasEarnedMeanwhile) {
  // Declared before the stores, so it is destroyed after them and the save done on closing still
  // finds the rules.
  MergeRules rules;
  {
    SettingsStore s(file_);
    s.setInt("coins", 5000);
    s.setInt("level", 3);
    s.setFloat("music", 0.5f);
  }
  test::LockHolder other(file_);  // a backup tool, say, holding the file as the game starts
  // Stops here if the other process did not get the lock; without it the store would simply open
  // and the test would prove nothing.
  ASSERT_TRUE(other.locked());
  log::Capture logged;
  SettingsStore s(file_);
  EXPECT_EQ(s.mode(), StoreMode::Waiting);
  EXPECT_NE(s.openMessage().find("is locked by another program"), std::string::npos);
  EXPECT_NE(s.openMessage().find("starts with what it holds"), std::string::npos);
  EXPECT_EQ(s.getInt("coins"), 5000);
  EXPECT_EQ(s.getInt("level"), 3);
  EXPECT_EQ(s.getFloat("music"), 0.5f);
  // 5000 is what the copy showed. The 1050 on top is the part that has to reach the file later,
  // whatever the file holds by then.
  s.setInt("coins", s.getInt("coins") + 1050);  // a reward earned meanwhile
  s.setFloat("music", 0.5f);                    // the menu writing back what it shows
  s.setFloat("sound", 0.25f);
  // Many frames of trying: waiting neither gives up nor drops the values, and the mode does not
  // change while the lock is held.
  for (int i = 0; i < 100; ++i) s.commit();
  EXPECT_EQ(s.mode(), StoreMode::Waiting);
  EXPECT_TRUE(s.dirty());

  other.letGoAndWait();
  // The store may not try the file at each commit, so it gets up to 100 of them. The loop ends as
  // soon as it is no longer waiting, and a store that stays stuck fails the check below instead of
  // hanging.
  for (int i = 0; i < 100 && s.mode() == StoreMode::Waiting; ++i) s.commit();
  EXPECT_EQ(s.mode(), StoreMode::Saving);
  EXPECT_FALSE(s.dirty());
  // The saved 5000 plus the 1050 earned while waiting. Level was not touched meanwhile, so it
  // keeps the file's 3.
  EXPECT_EQ(s.getInt("coins"), 6050);
  EXPECT_EQ(s.getInt("level"), 3);
  EXPECT_EQ(logged.count("is free again"), 1);
  SettingsStore again(dir_ / "unrelated.db");  // the file is written, not only the cache
  // Reads the file while s is still open, so closing cannot be what wrote these values.
  RawDb raw(file_);
  EXPECT_EQ(raw.firstText("SELECT value FROM settings WHERE key = 'coins'"), "6050");
  EXPECT_EQ(raw.firstText("SELECT value FROM settings WHERE key = 'music'"), "0.5");
  EXPECT_EQ(raw.firstText("SELECT value FROM settings WHERE key = 'sound'"), "0.25");
  EXPECT_TRUE(movedFiles().empty());
}

TEST_F(SettingsStoreTest, ALockStillHeldAtCloseIsWaitedForOnceMore) {
  MergeRules rules;
  // Both rounds use the same file. The first leaves 42 in it, so the setInt() at the start of the
  // second takes it back to 40 before the lock is placed.
  for (const bool letsGo : {true, false}) {
    SCOPED_TRACE(letsGo ? "the lock goes while the game closes" : "the lock stays");
    { SettingsStore(file_).setInt("coins", 40); }
    test::LockHolder other(file_);
    ASSERT_TRUE(other.locked());
    log::Capture logged;
    {
      SettingsStore s(file_);
      ASSERT_EQ(s.mode(), StoreMode::Waiting);
      s.setInt("coins", s.getInt("coins") + 2);
      // Returns at once and the lock goes 300 ms later, so the store begins to close while the
      // file is still locked. The save succeeds if closing waits at least that long.
      if (letsGo) other.letGo(300);
    }
    other.letGoAndWait();
    EXPECT_EQ(logged.count("could not be saved"), letsGo ? 0 : 1);
    EXPECT_EQ(logged.count("still locked"), letsGo ? 0 : 1);
    EXPECT_EQ(logged.count("coins = 42"), letsGo ? 0 : 1) << "the lost values are named";
    // 42 is 40 plus the 2 earned under the lock. In the other round the file still has 40, and the
    // log above is the one place where 42 remains.
    EXPECT_EQ(SettingsStore(file_).getInt("coins"), letsGo ? 42 : 40);
  }
  EXPECT_TRUE(movedFiles().empty());
}

// Runs body in a child that gave up root, so that file modes bind, and returns its report.
std::string asPlayer(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    test::dropRoot();
    const std::string report = body();
    if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
    // Leaves the forked copy at once. Returning would carry on with the test in the child, which
    // would then clean up the folder a second time.
    _exit(0);
  }
  // With the parent's write end closed, the loop below ends when the child is gone. It gathers
  // pieces because a pipe need not deliver a long report in one read. A child that dies early
  // gives an empty report, which the caller's checks refuse.
  close(fds[1]);
  std::string out;
  char buf[1024];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return out;
}

struct ReadOnlyCase {
  const char* name;
  bool folder;         // the folder is read-only
  bool files;          // the store file and its journal files are read-only
  bool killedJournal;  // the last game was killed, leaving its journal beside the file
};
void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsStoreReadOnly : public SettingsStoreTest,
                              public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(SettingsStoreReadOnly, OpensTheSavedProgressReadOnlyAndSaysNothingWillBeSaved) {
  const ReadOnlyCase& c = GetParam();
  { SettingsStore(file_).setInt("coins", 5000); }
  if (c.killedJournal) {
    const pid_t pid = fork();
    if (pid == 0) {
      SettingsStore s(file_);
      s.setInt("level", 7);
      s.commit();
      // A signal that cannot be caught, so no destructor runs and the log is not folded into the
      // file as it would be on a normal close.
      raise(SIGKILL);  // no checkpoint: the value lives only in the journal
    }
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(fs::exists(withSuffix(file_, "-wal")));
  }
  for (const auto& e : fs::directory_iterator(dir_)) test::giveToNobody(e.path());
  test::giveToNobody(dir_);
  // The files come first and the folder after them. A folder with 0555 allows reading and entering
  // but no new files, so the store cannot create journal files beside its own.
  if (c.files)
    for (const auto& e : fs::directory_iterator(dir_)) fs::permissions(e.path(), fs::perms(0444));
  fs::permissions(dir_, c.folder ? fs::perms(0555) : fs::perms(0755));
  const std::string report = asPlayer([&] {
    SettingsStore s(file_);
    // The session still takes new values, so the report must show 9999 although the file keeps
    // 5000.
    s.setInt("coins", 9999);
    s.commit();
    return std::string(s.mode() == StoreMode::ReadOnly ? "read-only" : "other") + " " +
           std::to_string(s.getInt("coins")) + " " + std::to_string(s.getInt("level")) + " " +
           s.openMessage();
  });
  // Write access is given back before the file is opened normally again and before the folder is
  // cleaned up.
  fs::permissions(dir_, fs::perms(0755));
  for (const auto& e : fs::directory_iterator(dir_)) fs::permissions(e.path(), fs::perms(0644));
  // rfind at position 0 asks whether the report starts this way, as "read-only 9999 7" does after
  // a kill. The 7 was left in the log alone, so a store that read just the main file would show 0.
  EXPECT_EQ(report.rfind(std::string("read-only 9999 ") + (c.killedJournal ? "7" : "0"), 0), 0u)
      << report;
  EXPECT_NE(report.find("can be read but not written"), std::string::npos) << report;
  EXPECT_NE(report.find("nothing earned now will be saved"), std::string::npos) << report;
  EXPECT_EQ(SettingsStore(file_).getInt("coins"), 5000) << "the file is as it was";
  EXPECT_TRUE(movedFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, SettingsStoreReadOnly,
                         ::testing::Values(ReadOnlyCase{"Folder", true, false, false},
                                           ReadOnlyCase{"File", false, true, false},
                                           ReadOnlyCase{"FileAfterAKill", false, true, true},
                                           ReadOnlyCase{"EverythingAfterAKill", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Found by the store fuzzer: a header that names a later write format opens, reads, and refuses
// every write; the session says so at once instead of failing each commit.
TEST_F(SettingsStoreTest, AFileThatRefusesWritesIsOpenedReadOnly) {
  { SettingsStore(file_).setInt("coins", 700); }
  std::string bytes = readBytes(file_);
  // SQLite writes 1 or 2 here and opens a file with a higher number for reading only. The rest of
  // the file is intact, so the coins can still be read.
  bytes[18] = 3;  // the file format's write version
  writeBytes(file_, bytes);
  log::Capture logged;
  {
    SettingsStore s(file_);
    EXPECT_EQ(s.mode(), StoreMode::ReadOnly);
    EXPECT_NE(s.openMessage().find("can be read but not written"), std::string::npos);
    EXPECT_EQ(s.getInt("coins"), 700);
    // Left unsaved on purpose: closing must not try to write it, which the count of log lines and
    // the unchanged bytes show.
    s.setInt("coins", 800);
  }
  EXPECT_EQ(logged.count("commit to"), 0) << "no commit was tried";
  EXPECT_EQ(readBytes(file_), bytes) << "the file is as it was";
  EXPECT_TRUE(movedFiles().empty());
}

TEST_F(SettingsStoreTest, TwoCopiesOnOneFileMergeByEachKeysRule) {
  MergeRules rules;
  { SettingsStore(file_).setInt("coins", 1000); }
  log::Capture logged;
  // The order matters: a opens with nobody else there and is told nothing, while b finds it and
  // reports the other copy.
  SettingsStore a(file_);
  SettingsStore b(file_);
  EXPECT_FALSE(a.sharedWithAnotherCopy());
  EXPECT_TRUE(b.sharedWithAnotherCopy());
  EXPECT_EQ(a.openMessage(), "");
  EXPECT_NE(b.openMessage().find("Another copy of the game is using"), std::string::npos);

  // Random interleaved play in both: every coin earned or spent counts, progress only grows,
  // and neither copy ever sees its balance go down except by its own spending.
  std::mt19937 rng(7);
  int64_t earned = 0;
  int highest = 0;
  float lastMusic = 0;
  int lastSeenA = a.getInt("coins"), lastSeenB = b.getInt("coins");
  for (int round = 0; round < 400; ++round) {
    SettingsStore& s = rng() % 2 ? a : b;
    const int delta = static_cast<int>(rng() % 1200);
    // Set from what this copy sees, which may be behind the file. What counts is the difference:
    // if both saw 1000 and one sets 1100 and the other 1050, the merged balance is 1150. No delta
    // is negative, so neither copy's balance may ever fall.
    s.setInt("coins", s.getInt("coins") + delta);
    earned += delta;
    const int level = static_cast<int>(rng() % 10);
    if (level > s.getInt("level")) s.setInt("level", level);
    highest = std::max(highest, std::max(level, s.getInt("level")));
    // Both copies commit before the next round, so the order of the writes is clear and the last
    // value set must win.
    if (rng() % 5 == 0) s.setFloat("music", lastMusic = static_cast<float>(rng() % 100) / 100);
    if (rng() % 3 == 0) s.commit();
    a.commit();  // the end of a frame in each copy
    b.commit();
    EXPECT_GE(a.getInt("coins"), lastSeenA);
    EXPECT_GE(b.getInt("coins"), lastSeenB);
    lastSeenA = a.getInt("coins");
    lastSeenB = b.getInt("coins");
  }
  // The third commit is needed because a committed before b in the last round: a sees what b wrote
  // there when it next goes to the file.
  a.commit();
  b.commit();
  a.commit();
  EXPECT_EQ(a.getInt("coins"), 1000 + earned);
  EXPECT_EQ(b.getInt("coins"), 1000 + earned);
  EXPECT_EQ(a.getInt("level"), highest);
  EXPECT_EQ(b.getFloat("music"), lastMusic);
  EXPECT_EQ(RawDb(file_).firstText("SELECT value FROM settings WHERE key = 'coins'"),
            std::to_string(1000 + earned));
}

// On a 64 KiB filesystem the store's own journal files used to fill the disk and nothing was ever
// saved; a full disk read "disk I/O error", dropped the waiting values at exit without a word and
// was never tried again once there was room.
TEST(SettingsStoreFullDisk, SavesOnATinyDiskWaitsWhileItIsFullAndSaysWhatItCouldNotSave) {
  test::TinyDisk disk;
  // The small filesystem cannot be mounted everywhere; where it cannot, the test is skipped with
  // the reason instead of failing.
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const fs::path file = disk.path / "settings.db";
  {
    // A fresh store on the tiny disk: every commit of a session's worth of changes lands.
    log::Capture logged;
    SettingsStore s(file);
    ASSERT_EQ(s.mode(), StoreMode::Saving) << s.openMessage();
    for (int i = 0; i < 400; ++i) {
      // Thirty keys written over and over, so the data stays small while 400 commits pass through
      // the journal. A journal that kept growing would run out of room here.
      s.setInt("key" + std::to_string(i % 30), i);
      s.commit();
      ASSERT_FALSE(s.dirty()) << "commit " << i << ": " << s.saveProblem();
    }
    EXPECT_EQ(logged.count("failed"), 0);
    // The disk fills up with something else: the store reuses the room it already has.
    ASSERT_GT(disk.fill(), 0u);
    // One value rewritten a hundred times with no room left, ending at 1000 + 99 = 1099.
    for (int i = 0; i < 100; ++i) {
      s.setInt("coins", 1000 + i);
      s.commit();
      ASSERT_FALSE(s.dirty()) << "commit " << i << " on the full disk: " << s.saveProblem();
    }
  }
  EXPECT_EQ(SettingsStore(file).getInt("coins"), 1099);

  // Started on the full disk: the saved values show, what is earned waits and is said to wait.
  {
    log::Capture logged;
    SettingsStore s(file);
    EXPECT_EQ(s.getInt("coins"), 1099);
    // The last i below 400 that leaves 29 when divided by 30 is 389.
    EXPECT_EQ(s.getInt("key29"), 389);
    s.setInt("coins", 2149);
    for (int i = 0; i < 40; ++i) s.commitFrame();
    // Whether the value found room depends on how much space the store had in hand, so both
    // outcomes are accepted. If it is waiting, the reason must be given as a full disk and the
    // save must follow once there is room.
    if (s.dirty()) {
      EXPECT_NE(s.saveProblem().find("is full"), std::string::npos) << s.saveProblem();
      EXPECT_GE(logged.count("is full"), 1);
      EXPECT_EQ(logged.count("disk I/O error"), 0);
      disk.makeRoom();  // space comes back mid-session
      // Bounded, so a store that does not try again fails the next check instead of hanging.
      for (int i = 0; i < 100 && s.dirty(); ++i) s.commitFrame();
    }
    EXPECT_FALSE(s.dirty()) << s.saveProblem();
    EXPECT_EQ(s.saveProblem(), "");
  }
  EXPECT_EQ(SettingsStore(file).getInt("coins"), 2149);

  // Still full when the game closes: the log names what was lost.
  {
    disk.fill();
    log::Capture logged;
    {
      SettingsStore s(file);
      // Whatever the store holds already on the disk, a value it has no room for waits.
      for (int i = 0; i < 64; ++i) s.setInt("new" + std::to_string(i), i);
      // Tried once while open, so saveProblem() can be asked. The values then wait until the store
      // closes, which is when they are named as lost.
      s.commit();
      ASSERT_TRUE(s.dirty()) << "the disk had room after all";
      EXPECT_NE(s.saveProblem().find("is full"), std::string::npos) << s.saveProblem();
    }
    ASSERT_EQ(logged.count("could not be saved"), 1);
    // The closing message comes from the store's destructor, so it is the last line logged. It
    // must give the reason and reach as far as the highest-numbered key.
    const std::string& atExit = logged.lines().back();
    EXPECT_NE(atExit.find("could not be saved"), std::string::npos) << atExit;
    EXPECT_NE(atExit.find("(the disk is full)"), std::string::npos) << atExit;
    EXPECT_NE(atExit.find("new63 = 63"), std::string::npos) << atExit;
    disk.makeRoom();
  }
  EXPECT_EQ(SettingsStore(file).getInt("coins"), 2149) << "nothing saved before is lost";
}

TEST_F(SettingsStoreTest, NoUsableFileRunsInMemoryAndSaysSo) {
  // The parent of the store's path is a plain file, so the folder cannot be created whatever
  // rights the test runs with.
  writeBytes(dir_ / "plain", "a file where the data folder should be");
  log::Capture logged;
  SettingsStore s(dir_ / "plain" / "settings.db");
  EXPECT_EQ(s.mode(), StoreMode::Memory);
  EXPECT_NE(s.openMessage().find("Progress cannot be saved this session"), std::string::npos);
  EXPECT_EQ(logged.count("Progress cannot be saved this session"), 1);
  s.setInt("coins", 3);
  s.commit();
  EXPECT_EQ(s.getInt("coins"), 3) << "the session still keeps its values";
}

TEST_F(SettingsStoreTest, MergedBalancesSaturate) {
  MergeRules rules;
  { SettingsStore(file_).setInt("coins", 2147483000); }
  SettingsStore a(file_);
  SettingsStore b(file_);
  // The int range ends at 2147483647. This puts 2147483600 in the file. b still saw 2147483000, so
  // its own change is also +600, and the sum of 2147484200 is held at the top instead of wrapping
  // round to a negative number.
  a.setInt("coins", 2147483600);
  a.commit();
  b.setInt("coins", 2147483600);  // +600 more than b saw
  b.commit();
  EXPECT_EQ(b.getInt("coins"), 2147483647);
  // b takes the file from 2147483647 to 0. a last saw 2147483600, so its change is -1000, which
  // would give -1000; the merge stops at 0. b has to commit first for a to meet the empty balance.
  b.setInt("coins", 0);  // b spends everything it sees, while a spends too
  a.setInt("coins", 2147483600 - 1000);
  b.commit();
  a.commit();
  EXPECT_EQ(a.getInt("coins"), 0) << "never below 0";
}

TEST_F(SettingsStoreTest, FloatsOutsideTheFloatRangeAreNoValueTheGameWrote) {
  { SettingsStore(file_).setFloat("music", 0.5f); }
  // SQLite keeps reals in 64 bits, so 1e300 fits in the file, though a float ends near 3.4e38. The
  // row is skipped with a log line, and the other values in the file still load.
  RawDb(file_).exec("INSERT INTO settings VALUES('huge', 'float', 1e300)");
  log::Capture logged;
  SettingsStore s(file_);
  EXPECT_FALSE(s.has("huge"));
  EXPECT_EQ(logged.count("ignoring unreadable value for key 'huge'"), 1);
  EXPECT_EQ(s.getFloat("music"), 0.5f);
}

// --- the running game's store -----------------------------------------------------------------

TEST_F(SettingsStoreTest, DestroyedStoreStopsBeingCurrent) {
  SettingsStore kept(file_);
  {
    SettingsStore other(dir_ / "other.db");
    // The current store is a plain pointer that owns nothing. Destroying the store it points to
    // has to clear it, or later users would reach into a dead object.
    SettingsStore::setCurrent(&other);
    EXPECT_EQ(SettingsStore::current(), &other);
  }
  EXPECT_EQ(SettingsStore::current(), nullptr);

  // The other half of the rule: a store that was not the current one must leave the pointer alone
  // when it goes. It is cleared by hand at the end.
  SettingsStore::setCurrent(&kept);
  { SettingsStore unrelated(dir_ / "unrelated.db"); }
  EXPECT_EQ(SettingsStore::current(), &kept);
  SettingsStore::setCurrent(nullptr);
}

// --- data folder ------------------------------------------------------------------------------

struct DataDirCase {
  const char* name;
  const char* xdg;            // nullptr: unset
  const char* expectedUnder;  // "xdg" or "home"
};
void PrintTo(const DataDirCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsStoreDataDir : public SettingsStoreTest,
                             public ::testing::WithParamInterface<DataDirCase> {
 protected:
  void SetUp() override {
    SettingsStoreTest::SetUp();
    // The environment belongs to the whole process, so both variables are noted before the test
    // changes them. An unset one is kept as nullopt, apart from an empty one, so TearDown can put
    // back exactly what was there.
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, v] : saved_) {
      if (v) {
        setenv(name.c_str(), v->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    SettingsStoreTest::TearDown();
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(SettingsStoreDataDir, FollowsXdgRulesAndCreatesTheFolder) {
  const fs::path xdg = dir_ / "xdg";
  const fs::path home = dir_ / "home";
  // Points home into the temporary folder, so the test does not create anything in the real user's
  // home.
  setenv("HOME", home.c_str(), 1);
  const DataDirCase& c = GetParam();
  if (c.xdg == nullptr) {
    unsetenv("XDG_DATA_HOME");
  } else {
    // "xdg" in the table stands for the temporary path, which is known only at run time; the other
    // values are used as written. By the XDG rules an empty value counts as unset and a relative
    // path is ignored, so both fall back to home.
    setenv("XDG_DATA_HOME", std::string(c.xdg) == "xdg" ? xdg.c_str() : c.xdg, 1);
  }
  const fs::path expected = std::string(c.expectedUnder) == "xdg"
                                ? xdg / "steelway"
                                : home / ".local" / "share" / "steelway";
  const fs::path got = defaultDataDir();
  EXPECT_EQ(got, expected);
  // Neither xdg nor home was created by the test, so the folder being there shows that
  // defaultDataDir() makes the whole path.
  EXPECT_TRUE(fs::is_directory(got));
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, SettingsStoreDataDir,
                         ::testing::Values(DataDirCase{"XdgSet", "xdg", "xdg"},
                                           DataDirCase{"XdgUnset", nullptr, "home"},
                                           DataDirCase{"XdgEmpty", "", "home"},
                                           DataDirCase{"XdgRelative", "relative/data", "home"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw
