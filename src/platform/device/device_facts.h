// What the services ask of the device: its memory and whether the internet is reachable.
#pragma once
#include <optional>
#include <string_view>

namespace sw {

/// The two device facts the ads and analytics services test.
class DeviceFacts {
 public:
  virtual ~DeviceFacts() = default;
  /// System memory in megabytes.
  virtual int memoryMB() const = 0;
  /// True when a default route leaves through an interface that is up.
  virtual bool internetReachable() const = 0;
};

/// This machine's facts: /proc/meminfo and the kernel's routing tables; no traffic is ever sent.
class SystemDeviceFacts : public DeviceFacts {
 public:
  int memoryMB() const override;
  bool internetReachable() const override;
};

/// Values laid over the system's (the command line's --device-memory and --network, or a test).
struct DeviceOverrides {
  std::optional<int> memoryMB;
  std::optional<bool> network;
};

/// The overrides in force for this process.
DeviceOverrides& deviceOverrides();
/// The facts the game reads: the system's with the overrides laid over them.
const DeviceFacts& deviceFacts();

/// MemTotal of a /proc/meminfo text in megabytes; -1 when the line is missing.
int memTotalMB(std::string_view meminfo);
/// True when an IPv4 (/proc/net/route) or IPv6 (/proc/net/ipv6_route) table holds a default
/// route that is up on an interface other than loopback.
bool hasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes);

}  // namespace sw
