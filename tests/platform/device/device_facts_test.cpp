// The device facts read from procfs texts, and the overrides laid over them.
#include "platform/device/device_facts.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"

namespace sw {
namespace {

// Column names of the kernel's IPv4 route table. A table holding only this line has no routes, so
// the IPv6 cases pass it as their v4 text.
const char* kV4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(DeviceFacts, OnlyADefaultRouteThatIsUpOffLoopbackCountsAsOnline) {
  struct Case {
    const char* what;
    std::string v4, v6;
    bool online;
  };
  // Flags are hexadecimal: bit 1 means up and bit 2 means gateway. So 0003 is a usable default
  // route, while 0002 has a gateway but is down. A default route also needs a zero destination,
  // which the local network row lacks.
  const Case cases[] = {
      {"default route on eth0",
       std::string(kV4Header) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", "",
       true},
      {"only the local network",
       std::string(kV4Header) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", "",
       false},
      {"default route down",
       std::string(kV4Header) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", "",
       false},
      {"loopback only",
       std::string(kV4Header) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", "",
       false},
      {"IPv6 default", kV4Header,
       "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
       "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 wlan0\n",
       true},
      {"IPv6 loopback", kV4Header,
       "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
       "00000000000000000000000000000000 ffffffff 00000001 00000000 00200201 lo\n",
       false},
      {"no tables", "", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(hasDefaultRoute(c.v4, c.v6), c.online) << c.what;
}

TEST(DeviceFacts, MemoryIsMemTotalInMegabytesAndOverridesWin) {
  // The kB figure is divided by 1024: 24680648 / 1024 is about 24102.2, giving 24102. Text without
  // a MemTotal line gives -1.
  EXPECT_EQ(memTotalMB("MemTotal:       24680648 kB\nMemFree: 100 kB\n"), 24102);
  EXPECT_EQ(memTotalMB("MemFree: 100 kB\n"), -1);
  EXPECT_GT(Device::systemMemoryMB(), 0);
  // The overrides are shared state that outlives this test, so they are cleared at the end. The
  // checks use EXPECT, so a failed one still reaches that reset.
  deviceOverrides() = {1201, false};
  EXPECT_EQ(Device::systemMemoryMB(), 1201);
  EXPECT_FALSE(Device::internetReachable());
  deviceOverrides() = {};
}

}  // namespace
}  // namespace sw
