// Content folder lookup.
#include "platform/engine/content.h"

#include <cstdlib>

namespace sw {
namespace {
std::filesystem::path g_dir;
}
std::filesystem::path contentDir() {
  if (!g_dir.empty()) return g_dir;
  if (const char* e = std::getenv("STEELWAY_CONTENT"); e && *e) return e;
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
