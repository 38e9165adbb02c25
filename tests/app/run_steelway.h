// Runs the real steelway binary as a child process with exact arguments (no shell), for tests.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace sw::test {

/// How a child run ended: its exit code (-1 when killed, `signal` then set) and all it printed.
struct RunResult {
  int exit = -1;
  int signal = 0;
  bool timedOut = false;  ///< killed for running past the timeout
  std::string output;     ///< stdout and stderr, interleaved as written
};

/// How to run a child.
struct RunOptions {
  double timeoutSeconds = 120;  ///< the child is killed after this long
  bool unprivileged = false;    ///< when run as root, drop to nobody so file modes bind
  bool input = false;           ///< the child reads what send() writes on its standard input
};

/// The user a test runs as when it needs file permissions to bind (root ignores them).
inline constexpr uid_t kNobody = 65534;

/// In a forked child: gives up root, so that read-only files and folders are read-only.
inline void dropRoot() {
  if (geteuid() != 0) return;
  setgroups(0, nullptr);
  if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
}

/// Makes a file or folder the unprivileged user's when the tests run as root.
inline void giveToNobody(const std::string& path) {
  if (geteuid() == 0) (void)!chown(path.c_str(), kNobody, kNobody);
}

/// A child process whose output is read through a pipe while it runs.
class Child {
 public:
  Child(const std::string& binary, const std::vector<std::string>& args, const RunOptions& o = {})
      : options_(o), started_(std::chrono::steady_clock::now()) {
    int fds[2], in[2] = {-1, -1};
    if (pipe(fds) != 0) return;
    if (o.input) {
      if (pipe(in) != 0) return;
      // A child that ended must fail the test's next send, not kill the test.
      signal(SIGPIPE, SIG_IGN);
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      if (o.input) {
        dup2(in[0], 0);
        close(in[0]);
        close(in[1]);
      }
      if (o.unprivileged) dropRoot();
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(binary.c_str()));
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    fd_ = fds[0];
    if (o.input) {
      close(in[0]);
      in_ = in[1];
    }
  }
  ~Child() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      finish();
    }
    if (fd_ >= 0) close(fd_);
    if (in_ >= 0) close(in_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  /// Writes to the child's standard input (RunOptions::input); false when it is gone.
  bool send(const std::string& text) {
    return in_ >= 0 && write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  /// Everything the child printed so far.
  const std::string& output() const { return result_.output; }

  /// Reads output until `needle` appears (true) or the child ends or the timeout passes (false).
  bool waitFor(const std::string& needle) {
    while (result_.output.find(needle) == std::string::npos)
      if (!readSome()) return false;
    return true;
  }

  /// Reads until a whole line that starts with `prefix` has come at or after `from`; its rest,
  /// with `from` moved past it, or false when the child ended or the timeout passed first.
  bool lineAfter(const std::string& prefix, size_t& from, std::string& rest) {
    for (;;) {
      for (size_t at = result_.output.find(prefix, from); at != std::string::npos;
           at = result_.output.find(prefix, at + 1)) {
        if (at > 0 && result_.output[at - 1] != '\n') continue;
        const size_t end = result_.output.find('\n', at);
        if (end == std::string::npos) break;
        rest = result_.output.substr(at + prefix.size(), end - at - prefix.size());
        from = end + 1;
        return true;
      }
      if (!readSome()) return false;
    }
  }

  /// Reads until the child ends (killing it at the timeout) and returns how it ended.
  RunResult finish() {
    while (readSome()) {
    }
    if (!done_) {
      int status = 0;
      waitpid(pid_, &status, 0);
      done_ = true;
      if (WIFEXITED(status)) result_.exit = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
    }
    return result_;
  }

 private:
  // One read of whatever arrived; false at the end of the output or once the timeout passed.
  bool readSome() {
    if (fd_ < 0) return false;
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    if (spent > options_.timeoutSeconds) {
      kill(pid_, SIGKILL);
      result_.timedOut = true;
    }
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 200) == 0) return !result_.timedOut;
    char buf[4096];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    result_.output.append(buf, static_cast<size_t>(n));
    return true;
  }

  RunOptions options_;
  std::chrono::steady_clock::time_point started_;
  pid_t pid_ = -1;
  int fd_ = -1;
  int in_ = -1;
  bool done_ = false;
  RunResult result_;
};

/// Runs `binary` with `args`; waits for it and collects its output.
inline RunResult runProgram(const std::string& binary, const std::vector<std::string>& args,
                            const RunOptions& o = {}) {
  return Child(binary, args, o).finish();
}

/// Runs the game binary this test build was made with.
inline RunResult runSteelway(const std::vector<std::string>& args, const RunOptions& o = {}) {
  return runProgram(STEELWAY_BINARY, args, o);
}

}  // namespace sw::test
