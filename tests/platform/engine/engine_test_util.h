// Small helpers the engine and automation tests share: a temp folder and a call journal.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace sw::test {

/// A fresh folder under /tmp, removed with everything in it when the helper goes.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/steelway-test-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  /// Writes text to a file inside the folder and returns its path.
  std::filesystem::path write(const std::string& name, const std::string& text) const {
    const auto p = path / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p;
  }
};

/// The order in which callbacks ran, one "who.what" entry per call.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

/// Journal entries that start with the given prefix, in order.
inline std::vector<std::string> journalOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : journal())
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

}  // namespace sw::test
