// Device memory and reachability read from procfs, with the overrides laid over them.
#include "platform/device/device_facts.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <fstream>
#include <sstream>
#include <string>

namespace sw {
namespace {
// Works out memory size and default-route state from procfs text and lets process-wide overrides
// take precedence. The parsers take the text itself, and SystemDeviceFacts feeds them the live
// files. A file that cannot be opened reads as empty text, which ends as "no route" or as the
// fallback memory size. deviceFacts() hands out one shared object that looks at deviceOverrides()
// on each call, so an override set later still takes effect.
constexpr unsigned kRouteUp = 0x1;  // RTF_UP

std::string slurp(const char* file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ipv4Default(std::string_view table) {
  std::istringstream in{std::string(table)};
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
    if (!(f >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
    if (iface == "lo" || dest != "00000000" || mask != "00000000") continue;
    // The flags column is hexadecimal text: "0003" parses to 3, and 3 & 1 is non-zero, so that
    // route counts as up.
    if (std::stoul(flags, nullptr, 16) & kRouteUp) return true;
  }
  return false;
}

bool ipv6Default(std::string_view table) {
  // dest prefixlen src srcprefix nexthop metric refcnt use flags iface, no header
  std::istringstream in{std::string(table)};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string dest, plen, src, splen, hop, metric, ref, use, flags, iface;
    if (!(f >> dest >> plen >> src >> splen >> hop >> metric >> ref >> use >> flags >> iface))
      continue;
    // A default route has prefix length 00 and a destination of nothing but zeros, for which
    // find_first_not_of returns npos.
    if (iface == "lo" || plen != "00" || dest.find_first_not_of('0') != std::string::npos) continue;
    if (std::stoul(flags, nullptr, 16) & kRouteUp) return true;
  }
  return false;
}
}  // namespace

int memTotalMB(std::string_view meminfo) {
  std::istringstream in{std::string(meminfo)};
  std::string key;
  long kb = 0;
  while (in >> key) {
    // The file counts in kB, so 16384000 becomes 16000 MB. A value that does not parse puts the
    // stream in a failed state, which ends the loop with -1.
    if (key == "MemTotal:" && in >> kb) return static_cast<int>(kb / 1024);
    in.ignore(256, '\n');
  }
  return -1;
}

bool hasDefaultRoute(std::string_view ipv4, std::string_view ipv6) {
  return ipv4Default(ipv4) || ipv6Default(ipv6);
}

namespace {
#ifdef __EMSCRIPTEN__
// In a browser the page asks the browser; under node (the headless game) procfs is the machine's.
int browserFact(bool memory) {
  return EM_ASM_INT(
      {
        if (typeof navigator == 'undefined' || !('onLine' in navigator)) return -1;
        if (!$0) return navigator.onLine ? 1 : 0;
        return navigator.deviceMemory ? Math.round(navigator.deviceMemory * 1024) : -1;
      },
      memory);
}
#else
int browserFact(bool) {
  return -1;
}
#endif
}  // namespace

int SystemDeviceFacts::memoryMB() const {
  if (const int mb = browserFact(true); mb > 0) return mb;
  const int mb = memTotalMB(slurp("/proc/meminfo"));
  // Without procfs the device is taken as a middling phone, not as one too small for anything.
  return mb > 0 ? mb : 2048;
}

bool SystemDeviceFacts::internetReachable() const {
  if (const int online = browserFact(false); online >= 0) return online == 1;
  return hasDefaultRoute(slurp("/proc/net/route"), slurp("/proc/net/ipv6_route"));
}

DeviceOverrides& deviceOverrides() {
  static DeviceOverrides o;
  return o;
}

const DeviceFacts& deviceFacts() {
  struct WithOverrides : DeviceFacts {
    SystemDeviceFacts system;
    int memoryMB() const override {
      const auto& o = deviceOverrides().memoryMB;
      return o ? *o : system.memoryMB();
    }
    bool internetReachable() const override {
      const auto& o = deviceOverrides().network;
      return o ? *o : system.internetReachable();
    }
  };
  static const WithOverrides facts;
  return facts;
}

}  // namespace sw
