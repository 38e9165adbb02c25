// The analytics service as the game reaches it: a dependency check, one switch, named events.
#pragma once
#include <functional>
#include <string>

namespace sw::sdk {

/// The result of the dependency check; only Available lets collection run.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther
};
const char* dependencyStatusName(DependencyStatus s);

/// The service's application instance.
class AnalyticsApp {
 public:
  virtual ~AnalyticsApp() = default;
  virtual const std::string& name() const = 0;
};

/// Named events without parameters. Called from the main thread; never blocks it.
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  /// Checks what the service needs; `done` gets the status on the service's own thread.
  virtual void checkDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual AnalyticsApp& defaultInstance() = 0;
  /// While off (the state before it is first switched on) events are dropped.
  virtual void setCollectionEnabled(bool on) = 0;
  /// Sends one event; throws std::invalid_argument for a name the service does not accept.
  virtual void logEvent(const std::string& name) = 0;
};

}  // namespace sw::sdk
