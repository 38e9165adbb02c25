// Content folder lookup.
#include "platform/engine/content.h"

#include <cstdlib>

namespace sw {
namespace {
std::filesystem::path g_dir;

// An installed game keeps its content beside its binary: PREFIX/bin/steelway reads
// PREFIX/share/steelway/content, wherever the prefix is.
std::filesystem::path installedContent() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  const std::filesystem::path dir =
      exe.parent_path().parent_path() / "share" / "steelway" / "content";
  return std::filesystem::is_directory(dir / "scenes", ec) ? dir : std::filesystem::path();
}
}  // namespace

std::filesystem::path contentDir() {
  if (!g_dir.empty()) return g_dir;
  if (const char* e = std::getenv("STEELWAY_CONTENT"); e && *e) return e;
  static const std::filesystem::path installed = installedContent();
  if (!installed.empty()) return installed;
#ifdef STEELWAY_CONTENT_DIR
  return STEELWAY_CONTENT_DIR;
#else
  return "content";
#endif
}
void setContentDir(const std::filesystem::path& dir) {
  g_dir = dir;
}
}  // namespace sw
