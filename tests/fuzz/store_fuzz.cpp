// Fuzz target: file bytes as the store file; opening must settle on a usable store (moving a
// damaged file aside), read, write and reopen without crashing.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/log.h"
#include "platform/store/settings_store.h"

namespace {
namespace fs = std::filesystem;
using namespace sw;

const fs::path& folder() {
  static const fs::path dir = [] {
    log::setMinLevel(log::Level::Off);
    // In memory where the system has it: every input syncs the file when it closes.
    std::string tmpl = fs::is_directory("/dev/shm") ? "/dev/shm/steelway-store-fuzz-XXXXXX"
                                                    : "/tmp/steelway-store-fuzz-XXXXXX";
    return fs::path(mkdtemp(tmpl.data()));
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = folder();
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  const fs::path file = dir / "settings.db";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  StoreMode first;
  {
    SettingsStore s(file);
    first = s.mode();
    const int32_t coins = s.getInt("TotalScore");
    s.setInt("TotalScore", coins == INT32_MAX ? coins : coins + 1);
    s.setFloat("Music", s.getFloat("Music") * 0.5f);
    s.setInt("UnlockedTrain3", 1);
    s.commit();
  }
  SettingsStore again(file);
  // What a saving store wrote, the next open reads back.
  if (first == StoreMode::Saving && again.getInt("UnlockedTrain3") != 1) __builtin_trap();
  return 0;
}
