// Reading the house network's behaviour from the data folder and the command line.
#include "platform/sdk/house_ad_config.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace sw::sdk {

// Builds the settings that drive the simulated ad network from defaults, a JSON file in the data
// folder and a command-line option. The loader starts from the struct's defaults and passes each
// source through apply(), so a key in the option overrides the same key in the file and absent
// keys keep what they had. Bad input ends in an exception, and the half-filled local copy is lost
// with it. The accepted failure names sit in one list, against which apply() checks before storing
// them.
const std::vector<std::string>& HouseAdConfig::failNames() {
  static const std::vector<std::string> names = {"init",
                                                 "secondary_init",
                                                 "load",
                                                 "banner",
                                                 "rectangle",
                                                 "interstitial",
                                                 "Interstitial_Android",
                                                 "Rewarded_Android",
                                                 "show"};
  return names;
}

bool HouseAdConfig::fails(const std::string& what) const {
  return std::find(fail.begin(), fail.end(), what) != fail.end();
}

// Keys are written as they are met, so a throw on a later key leaves the earlier ones changed in
// this object.
void HouseAdConfig::apply(const json& j, const std::string& source) {
  if (!j.is_object()) throw std::runtime_error(source + ": expected a JSON object");
  auto bad = [&](const std::string& key, const std::string& why) {
    throw std::runtime_error(source + ": \"" + key + "\": " + why);
  };
  // Both bounds are allowed: a fill of 0 or 1 passes, while 1.01 throws "must be between 0 and 1".
  auto number = [&](const std::string& key, const json& v, double lo, double hi) {
    if (!v.is_number()) bad(key, "expected a number");
    const double d = v.get<double>();
    if (d < lo || d > hi) {
      char range[64];
      std::snprintf(range, sizeof range, "must be between %g and %g", lo, hi);
      bad(key, range);
    }
    return d;
  };
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "fill") {
      fill = number(k, v, 0, 1);
    } else if (k == "latency") {
      latency = number(k, v, 0, 600);
    } else if (k == "init_latency") {
      initLatency = number(k, v, 0, 600);
    } else if (k == "close_after") {
      closeAfter = number(k, v, 0, 600);
    } else if (k == "banner_refresh") {
      bannerRefresh = number(k, v, 1, 3600);
    } else if (k == "video_seconds") {
      videoSeconds = number(k, v, 0.1, 600);
    } else if (k == "seed") {
      // Refuses negative numbers and fractions, 1.0 included, which get<uint64_t>() would
      // otherwise convert silently.
      if (!v.is_number_unsigned()) bad(k, "expected a whole number");
      seed = v.get<uint64_t>();
    } else if (k == "video_end") {
      static const char* kEnds[] = {"player", "completed", "skipped", "unknown"};
      if (!v.is_string() || std::none_of(std::begin(kEnds), std::end(kEnds),
                                         [&](const char* e) { return v.get<std::string>() == e; }))
        bad(k, "expected \"player\", \"completed\", \"skipped\" or \"unknown\"");
      videoEnd = v.get<std::string>();
    } else if (k == "fail") {
      std::vector<std::string> list;
      if (v.is_string())
        list = {v.get<std::string>()};
      else if (v.is_array() &&
               std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); }))
        list = v.get<std::vector<std::string>>();
      else
        bad(k, "expected a name or a list of names");
      // Without this check a misspelt name would be stored and simply match nothing in fails().
      for (const auto& f : list)
        if (std::find(failNames().begin(), failNames().end(), f) == failNames().end())
          bad(k, "unknown failure '" + f + "'");
      // Replaces the list instead of adding to it: "load" in the file and "show" in the option
      // leave only "show", and an empty array clears it.
      fail = list;
    } else {
      bad(k,
          "unknown key (fill, latency, init_latency, fail, close_after, video_seconds, "
          "banner_refresh, video_end, seed)");
    }
  }
}

std::filesystem::path houseAdConfigFile(const std::filesystem::path& dataDir) {
  return dataDir / "house_ads.json";
}

HouseAdConfig loadHouseAdConfig(const std::filesystem::path& dataDir, const std::string& option) {
  HouseAdConfig c;
  const auto file = houseAdConfigFile(dataDir);
  if (std::filesystem::exists(file)) c.apply(readJsonFile(file), file.string());
  if (option.empty()) return c;
  // Only the first character decides, so inline JSON has to begin with the brace; a leading space
  // would make it a path.
  if (option.front() == '{') {
    c.apply(parseJson(option, "--house-ads"), "--house-ads");
  } else {
    c.apply(readJsonFile(option), option);
  }
  return c;
}

}  // namespace sw::sdk
