// The device as the game sees it: local date and time, memory, network, screen sleep, URLs, quit.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sw {

/// A calendar date and time of day in local time.
struct LocalDateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

/// The local clock; automation can set it, after which it runs on from the set moment.
class LocalClock {
 public:
  /// The years the clock can be set to.
  static constexpr int kMinYear = 1970, kMaxYear = 9999;
  /// The current local date and time (set value plus elapsed real time, or the system's).
  static LocalDateTime now();
  /// Pins the clock to a moment; it advances with the engine's real time from there.
  static void set(const LocalDateTime& t, double engineRealTimeNow);
  /// Feeds the engine's real time so a set clock runs on.
  static void tick(double engineRealTime);
  static void reset();
  /// Parses "YYYY-MM-DD HH:MM:SS"; nullopt when malformed or out of range (years kMinYear to
  /// kMaxYear).
  static std::optional<LocalDateTime> parse(const std::string& s);
};

/// Device facts and actions; the desktop front end replaces the actions it can do for real.
struct Device {
  /// Memory size in megabytes (deviceFacts(), overrides included).
  static int systemMemoryMB();
  /// True when a default route is up (deviceFacts(), overrides included); no traffic is sent.
  static bool internetReachable();
  /// Screen sleep timeout: -1 means never sleep while playing.
  static int sleepTimeout;
  /// Opens a web address in the user's browser without a shell; logs what it did.
  static void openUrl(const std::string& url);
  /// Every address opened so far in this run (automation checks it).
  static std::vector<std::string>& openedUrls();
  /// Installed by the desktop front end; the headless run only records the address.
  static std::function<void(const std::string&)> urlOpener;
};

}  // namespace sw
