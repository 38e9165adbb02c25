// What a whole headless process costs, as the operating system counts it (user + system CPU of
// the finished game process): start-up, sound, scene loads and exit included, which the
// in-process benches leave out. The game binary is the one beside this bench, or $STEELWAY_GAME.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path gameBinary() {
  if (const char* e = std::getenv("STEELWAY_GAME"); e && *e) return e;
  return fs::read_symlink("/proc/self/exe").parent_path() / "steelway";
}

// Classic level index 9 (rain, overcast, fog), as the render figures drive it.
constexpr const char* kLevel =
    "store TrainSpeed 20\nstore TrainChosen 0\nselect classic 9\nload \"Train simulation\"\n";

const char* const kIdle = "frames 1\n";

std::string loadScript() {
  return std::string(kLevel) + "frames 1\n";
}

std::string driveScript() {
  return std::string(kLevel) + "frames 1\nslider /Canvas/HUD/Throttle 1\nwait 120\n";
}

struct Folder {
  fs::path dir = fs::temp_directory_path() / ("steelway-process-bench-" + std::to_string(getpid()));
  Folder() { fs::create_directories(dir); }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path script(const std::string& name, const std::string& text) const {
    const fs::path p = dir / name;
    std::ofstream(p) << text;
    return p;
  }
};

// Runs the game headless on a script with a throwaway data folder; the child's CPU seconds, or -1
// when it did not start or did not end well.
double cpuOf(const Folder& f, const fs::path& script) {
  const fs::path data = f.dir / "data";
  fs::remove_all(data);
  fs::create_directories(data);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string exe = gameBinary().string();
  std::vector<std::string> args = {exe,           "--headless", "--data-dir",
                                   data.string(), "--script",   script.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A headless process that loads classic 9 and drives it for 120 game seconds, start to exit.
void BM_HeadlessDrive120s(benchmark::State& state) {
  Folder f;
  const fs::path script = f.script("drive.txt", driveScript());
  std::vector<double> cpu;
  for (auto _ : state) {
    const double c = cpuOf(f, script);
    if (c < 0) {
      state.SkipWithError(("the game did not run the drive: " + gameBinary().string()).c_str());
      return;
    }
    cpu.push_back(c);
    state.SetIterationTime(c);
  }
  state.counters["cpu_median_ms"] = median(cpu) * 1000;
}
BENCHMARK(BM_HeadlessDrive120s)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// The CPU a gameplay-scene load adds to a process: the same start and exit with and without
// loading classic 9, run in turns so a drift of the machine's speed falls on both.
void BM_SceneLoadExtraCpu(benchmark::State& state) {
  Folder f;
  const fs::path idle = f.script("idle.txt", kIdle), load = f.script("load.txt", loadScript());
  std::vector<double> with, without, extra;
  for (auto _ : state) {
    const double a = cpuOf(f, idle), b = cpuOf(f, load);
    if (a < 0 || b < 0) {
      state.SkipWithError(("the game did not run the scripts: " + gameBinary().string()).c_str());
      return;
    }
    without.push_back(a);
    with.push_back(b);
    extra.push_back(b - a);
    state.SetIterationTime(std::max(b - a, 1e-6));
  }
  state.counters["without_median_ms"] = median(without) * 1000;
  state.counters["with_median_ms"] = median(with) * 1000;
  state.counters["extra_median_ms"] = median(extra) * 1000;
}
BENCHMARK(BM_SceneLoadExtraCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
