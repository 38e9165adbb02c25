// From starting the game's process to its first frame on the screen: the game is started as a
// player starts it (the splash, a window, sound) with --bench-start, and the clock stops when it
// reports its first presented frame. Needs a display: run it under xvfb-run -a. Beside the times,
// the CPU of the whole one-frame run (user + system of the process from its start to its exit,
// its renderer's threads included: the game presents its first game frame and quits as the
// player's quit does), and the CPU the game reports it had spent when that frame was presented.
// The game binary is the one beside this bench, or $STEELWAY_GAME.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The game binary sits beside the benchmarks in the build folder.
std::filesystem::path gameBinary() {
  if (const char* e = std::getenv("STEELWAY_GAME"); e && *e) return e;
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "steelway";
}

struct Run {
  double firstFrameMs = -1;    ///< process start (as seen from here) to the reported frame
  double inGameMs = -1;        ///< the game's own figure, from its statics to the frame
  double gameFrameMs = -1;     ///< process start to the first frame the game drew (the splash may
                               ///< show its first look, the black it fades in from, before it)
  double cpuSeconds = -1;      ///< user + system CPU of the whole one-frame run, start to exit
  double cpuToGameFrame = -1;  ///< the game's own figure: its CPU up to the first game frame
};

// Starts the game, reads its output until it reports the first presented frame, lets it finish.
Run startGame(const std::filesystem::path& dataDir) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string exe = gameBinary().string(), dir = dataDir.string();
  std::vector<std::string> args = {exe, "--data-dir", dir, "--bench-start"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  FILE* in = fdopen(out[0], "r");
  char line[512];
  while (std::fgets(line, sizeof line, in)) {
    double ms = 0;
    if (std::sscanf(line, "bench: first frame presented %lf ms", &ms) == 1 &&
        run.firstFrameMs < 0) {
      run.firstFrameMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      run.inGameMs = ms;
    }
    if (double cpu = 0; std::strstr(line, "CPU-s to the first game frame") &&
                        std::sscanf(line, "bench: %lf", &cpu) == 1)
      run.cpuToGameFrame = cpu;
    if (std::sscanf(line, "bench: first game frame presented %lf ms", &ms) == 1 &&
        run.gameFrameMs < 0)
      run.gameFrameMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  std::fclose(in);
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) == pid)
    run.cpuSeconds = use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6 + use.ru_stime.tv_sec +
                     use.ru_stime.tv_usec / 1e6;
  return run;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A returning player's start: the saved progress exists (the first, untimed run creates it).
void BM_StartToFirstFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("needs a display: run under xvfb-run -a");
    return;
  }
  const auto dir = std::filesystem::temp_directory_path() /
                   ("steelway-startup-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  if (startGame(dir).firstFrameMs < 0) {
    state.SkipWithError("the game reported no first frame (is the window system there?)");
    return;
  }
  std::vector<double> outside, inside, game, cpu, cpuFirst;
  for (auto _ : state) {
    const Run r = startGame(dir);
    if (r.firstFrameMs < 0) {
      state.SkipWithError("the game reported no first frame");
      break;
    }
    outside.push_back(r.firstFrameMs);
    inside.push_back(r.inGameMs);
    game.push_back(r.gameFrameMs);
    cpu.push_back(r.cpuSeconds);
    cpuFirst.push_back(r.cpuToGameFrame);
    state.SetIterationTime(r.firstFrameMs / 1000);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  state.counters["median_ms"] = median(outside);
  state.counters["in_game_median_ms"] = median(inside);
  state.counters["game_frame_median_ms"] = median(game);
  state.counters["cpu_median_s"] = median(cpu);
  state.counters["cpu_to_game_frame_median_s"] = median(cpuFirst);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
