// Local clock with an automation override, device facts and the safe URL opener.
#include "platform/device/device.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/engine/log.h"

namespace sw {
namespace {
bool g_set = false;
std::time_t g_base = 0;
double g_baseReal = 0;
double g_real = 0;

std::time_t toTime(const LocalDateTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}
LocalDateTime fromTime(std::time_t tt) {
  std::tm tm{};
  localtime_r(&tt, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
}  // namespace

LocalDateTime LocalClock::now() {
  if (!g_set) return fromTime(std::time(nullptr));
  return fromTime(g_base + static_cast<std::time_t>(g_real - g_baseReal));
}
void LocalClock::set(const LocalDateTime& t, double realNow) {
  g_set = true;
  g_base = toTime(t);
  g_baseReal = realNow;
  g_real = realNow;
}
void LocalClock::tick(double realTime) { g_real = realTime; }
void LocalClock::reset() { g_set = false; }

std::optional<LocalDateTime> LocalClock::parse(const std::string& s) {
  LocalDateTime t;
  char d1, d2, c1, c2;
  std::istringstream in(s);
  if (!(in >> t.year >> d1 >> t.month >> d2 >> t.day >> t.hour >> c1 >> t.minute >> c2 >> t.second))
    return std::nullopt;
  if (d1 != '-' || d2 != '-' || c1 != ':' || c2 != ':') return std::nullopt;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
      t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return std::nullopt;
  return t;
}

int Device::sleepTimeout = 0;
std::function<void(const std::string&)> Device::urlOpener;

int Device::systemMemoryMB() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long kb = 0;
  while (in >> key >> kb) {
    if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    in.ignore(256, '\n');
  }
  return 2048;
}

bool Device::internetReachable() {
  // Any interface other than loopback that is up counts; the game never dials out to check.
  std::ifstream in("/proc/net/route");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line))
    if (line.rfind("lo", 0) != 0 && !line.empty()) return true;
  return false;
}

std::vector<std::string>& Device::openedUrls() {
  static std::vector<std::string> v;
  return v;
}

void Device::openUrl(const std::string& url) {
  openedUrls().push_back(url);
  if (urlOpener) {
    urlOpener(url);
  } else {
    log::info("open url: " + url);
  }
}

}  // namespace sw
