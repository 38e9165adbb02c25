// Another program holding the store file locked, in a process of its own, until told to let go.
#pragma once
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace sw::test {

class LockHolder {
 public:
  /// Forks a process that opens `file` and holds an exclusive lock on it.
  explicit LockHolder(const std::filesystem::path& file) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      const int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                                  nullptr, nullptr);
      const char answer = rc == SQLITE_OK ? 'L' : 'F';
      if (write(ready[1], &answer, 1) != 1) _exit(3);
      int delayMs = 0;
      if (read(release[0], &delayMs, sizeof delayMs) < 0) _exit(4);
      usleep(static_cast<useconds_t>(delayMs) * 1000);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char c = 0;
    locked_ = read(ready[0], &c, 1) == 1 && c == 'L';
    close(ready[0]);
  }
  ~LockHolder() {
    letGo();
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  /// True once the holder has the lock.
  bool locked() const { return locked_; }
  /// Tells the holder to let go after `delayMs`; returns at once.
  void letGo(int delayMs = 0) {
    if (release_ < 0) return;
    if (write(release_, &delayMs, sizeof delayMs) != static_cast<ssize_t>(sizeof delayMs))
      kill(pid_, SIGKILL);
    close(release_);
    release_ = -1;
  }
  /// Lets go now and waits until the holder has closed the file.
  void letGoAndWait() {
    letGo();
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

}  // namespace sw::test
