// Runs the real steelway binary as a child process with exact arguments (no shell), for tests.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace sw::test {

/// How a child run ended: its exit code (-1 when killed, `signal` then set) and all it printed.
struct RunResult {
  int exit = -1;
  int signal = 0;
  std::string output;  ///< stdout and stderr, interleaved as written
};

/// Runs `binary` with `args` and STEELWAY_TEST set; waits for it and collects its output.
inline RunResult runProgram(const std::string& binary, const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  RunResult r;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.output.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.exit = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

/// Runs the game binary this test build was made with.
inline RunResult runSteelway(const std::vector<std::string>& args) {
  return runProgram(STEELWAY_BINARY, args);
}

}  // namespace sw::test
