// Logging to stderr and to the active test capture.
#include "platform/engine/log.h"

#include <cstdio>
#include <mutex>

namespace sw::log {
namespace {
Capture* g_capture = nullptr;
Level g_min = Level::Info;
// The SDKs' threads log too (a failed write, a failed network call).
std::mutex g_lines;
}  // namespace

void write(Level level, const std::string& line) {
  std::lock_guard lock(g_lines);
  if (g_capture) g_capture->lines_.push_back(line);
  if (level < g_min) return;
  const char* prefix = level == Level::Error ? "error: " : level == Level::Warn ? "warning: " : "";
  std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}

void setMinLevel(Level level) {
  g_min = level;
}

Capture::Capture() : previous_(g_capture) {
  g_capture = this;
}
Capture::~Capture() {
  g_capture = previous_;
}

int Capture::count(const std::string& needle) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace sw::log
