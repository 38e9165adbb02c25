// Runs a fuzz target without libFuzzer, so the sanitizer build of the tests can run it: every
// seed input once, then inputs mutated from them by a seeded generator until the time is up.
//   <target>_replay [--seed N] [--seconds S] [--runs N] [--crashes DIR] FILE|DIR...
// The same seed gives the same inputs in the same order; an input that fails the run is saved
// in the crashes folder (when given) before the sanitizer's report ends the process.
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

fs::path crashDir;
const Bytes* current = nullptr;
std::string currentName;

void saveCurrent() {
  if (!current || crashDir.empty()) return;
  std::error_code ec;
  fs::create_directories(crashDir, ec);
  const fs::path file = crashDir / ("replay-" + currentName);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(current->data()),
             static_cast<std::streamsize>(current->size()));
  std::fprintf(stderr, "replay: the failing input is in %s\n", file.c_str());
}

// A trap, an abort (an exception that escaped) or a crash the sanitizer does not catch itself.
void onSignal(int sig) {
  saveCurrent();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void run(const Bytes& input, const std::string& name) {
  current = &input;
  currentName = name;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  current = nullptr;
}

// A few byte-level changes of the kinds that find parser faults: flips, interesting bytes,
// inserted, erased and repeated runs, and pieces of another input.
Bytes mutate(const Bytes& base, const std::vector<Bytes>& pool, std::mt19937_64& rng,
             size_t maxLen) {
  static const uint8_t kInteresting[] = {0,   1,   0x7f, 0x80, 0xff, '{', '}', '[', ']', '"',
                                         ',', ':', '\\', '\n', ' ',  '0', '9', '-', 'e', '.'};
  Bytes out = base;
  auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : size_t{0}; };
  const int changes = 1 + static_cast<int>(rng() % 4);
  for (int c = 0; c < changes; ++c) {
    switch (rng() % 6) {
      case 0:
        if (!out.empty()) out[pick(out.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (!out.empty()) out[pick(out.size())] = kInteresting[pick(std::size(kInteresting))];
        break;
      case 2:
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(pick(out.size() + 1)),
                   kInteresting[pick(std::size(kInteresting))]);
        break;
      case 3:
        if (!out.empty()) {
          const size_t at = pick(out.size());
          const size_t n = 1 + pick(std::min<size_t>(out.size() - at, 64));
          out.erase(out.begin() + static_cast<std::ptrdiff_t>(at),
                    out.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        break;
      case 4:
        if (!out.empty()) {
          const size_t at = pick(out.size());
          const size_t n = 1 + pick(std::min<size_t>(out.size() - at, 256));
          const Bytes piece(out.begin() + static_cast<std::ptrdiff_t>(at),
                            out.begin() + static_cast<std::ptrdiff_t>(at + n));
          const size_t times = 1 + pick(8);
          for (size_t t = 0; t < times; ++t)
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
        }
        break;
      default: {
        const Bytes& other = pool[pick(pool.size())];
        if (other.empty()) break;
        const size_t from = pick(other.size());
        const size_t n = 1 + pick(other.size() - from);
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(pick(out.size() + 1)),
                   other.begin() + static_cast<std::ptrdiff_t>(from),
                   other.begin() + static_cast<std::ptrdiff_t>(from + n));
      }
    }
  }
  if (out.size() > maxLen) out.resize(maxLen);
  return out;
}

Bytes readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  double seconds = 10;
  long runs = -1;
  constexpr size_t kMaxLen = 65536;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--seed" && hasValue)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--seconds" && hasValue)
      seconds = std::strtod(argv[++i], nullptr);
    else if (a == "--runs" && hasValue)
      runs = std::strtol(argv[++i], nullptr, 10);
    else if (a == "--crashes" && hasValue)
      crashDir = argv[++i];
    else if (fs::is_directory(a))
      for (const auto& e : fs::directory_iterator(a)) {
        if (e.is_regular_file()) files.push_back(e.path());
      }
    else if (fs::is_regular_file(a))
      files.push_back(a);
    else {
      std::fprintf(stderr, "replay: '%s' is neither an option nor an input file or folder\n",
                   a.c_str());
      return 2;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "replay: no inputs given\n");
    return 2;
  }
  std::sort(files.begin(), files.end());  // the same order on every machine
  __sanitizer_set_death_callback(saveCurrent);
  for (int sig : {SIGILL, SIGABRT, SIGFPE, SIGBUS}) std::signal(sig, onSignal);

  std::vector<Bytes> pool;
  for (const fs::path& f : files) {
    pool.push_back(readAll(f));
    run(pool.back(), f.filename().string());
  }
  std::mt19937_64 rng(seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long done = 0;
  while ((runs < 0 || done < runs) && std::chrono::steady_clock::now() < end) {
    const Bytes input = mutate(pool[rng() % pool.size()], pool, rng, kMaxLen);
    run(input, "seed" + std::to_string(seed) + "-" + std::to_string(done));
    ++done;
  }
  std::fprintf(stderr, "replay: %zu seed inputs and %ld mutated ones (seed %llu) passed\n",
               files.size(), done, static_cast<unsigned long long>(seed));
  return 0;
}
