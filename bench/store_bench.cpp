// Cost of SettingsStore writes: one changed value committed per frame, and cache-only sets.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/store/settings_store.h"

namespace {
namespace fs = std::filesystem;

// A store in its own temporary folder, filled like a played-through save so lookups are realistic.
class ScratchStore {
 public:
  ScratchStore() {
    std::string dir = (fs::temp_directory_path() / "steelway-store-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
      std::perror("store_bench: mkdtemp");
      std::abort();
    }
    dir_ = dir;
    store_.emplace(dir_ / "settings.db");
    for (int i = 0; i < 200; ++i) store_->setInt("level_" + std::to_string(i) + "_stars", i % 4);
    store_->setFloat("music_volume", 0.8f);
    store_->commit();
  }
  ~ScratchStore() {
    store_.reset();
    fs::remove_all(dir_);
  }
  sw::SettingsStore& operator*() { return *store_; }

 private:
  fs::path dir_;
  std::optional<sw::SettingsStore> store_;
};

// The game's pattern: a value changes during a frame and the frame ends with a commit.
void BM_SetIntThenCommit(benchmark::State& state) {
  ScratchStore store;
  int32_t coins = 0;
  for (auto _ : state) {
    (*store).setInt("coins", ++coins);
    (*store).commit();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntThenCommit);

// A changing set that stays in the cache until the next commit.
void BM_SetIntOnly(benchmark::State& state) {
  ScratchStore store;
  int32_t coins = 0;
  for (auto _ : state) {
    (*store).setInt("coins", ++coins);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntOnly);

// The common end of frame: nothing changed, so commit must cost next to nothing.
void BM_SetIntUnchangedThenCommit(benchmark::State& state) {
  ScratchStore store;
  for (auto _ : state) {
    (*store).setInt("level_7_stars", 3);
    (*store).commit();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntUnchangedThenCommit);

void BM_GetInt(benchmark::State& state) {
  ScratchStore store;
  for (auto _ : state) {
    benchmark::DoNotOptimize((*store).getInt("level_150_stars"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

}  // namespace
