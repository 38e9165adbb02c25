// Local clock with an automation override, device facts and the safe URL opener.
#include "platform/device/device.h"

#include <ctime>
#include <sstream>
#include <vector>

#include "platform/device/device_facts.h"
#include "platform/engine/log.h"

namespace sw {
namespace {
bool g_set = false;
std::time_t g_base = 0;
double g_elapsed = 0;   // real seconds the set clock has run on
double g_lastReal = 0;  // the engine real time of the last tick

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
  // Frames of 1/60 s add up to a hair under whole seconds; the epsilon keeps 3 s from reading as 2.
  return fromTime(g_base + static_cast<std::time_t>(g_elapsed + 1e-6));
}
void LocalClock::set(const LocalDateTime& t, double realNow) {
  g_set = true;
  g_base = toTime(t);
  g_elapsed = 0;
  g_lastReal = realNow;
}
void LocalClock::tick(double realTime) {
  // A new engine counts its real time from 0 again; the set clock runs on, never backwards.
  g_elapsed += realTime >= g_lastReal ? realTime - g_lastReal : realTime;
  g_lastReal = realTime;
}
void LocalClock::reset() {
  g_set = false;
  g_elapsed = 0;
  g_lastReal = 0;
}

std::optional<LocalDateTime> LocalClock::parse(const std::string& s) {
  LocalDateTime t;
  char d1, d2, c1, c2;
  std::istringstream in(s);
  if (!(in >> t.year >> d1 >> t.month >> d2 >> t.day >> t.hour >> c1 >> t.minute >> c2 >> t.second))
    return std::nullopt;
  if (d1 != '-' || d2 != '-' || c1 != ':' || c2 != ':') return std::nullopt;
  in >> std::ws;
  if (!in.eof()) return std::nullopt;  // trailing words are a typo, not a time
  // The clock's own range: years the date keys (YYYYMMDD in an int) and mktime both hold.
  if (t.year < LocalClock::kMinYear || t.year > LocalClock::kMaxYear) return std::nullopt;
  if (t.month < 1 || t.month > 12 || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
      t.second < 0 || t.second > 59)
    return std::nullopt;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  const int days = kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
  // mktime would quietly roll 2024-02-30 into March; the daily reward reads the day of month.
  if (t.day < 1 || t.day > days) return std::nullopt;
  return t;
}

int Device::sleepTimeout = 0;
std::function<void(const std::string&)> Device::urlOpener;

int Device::systemMemoryMB() {
  return deviceFacts().memoryMB();
}

bool Device::internetReachable() {
  return deviceFacts().internetReachable();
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
