// How the house-ad network behaves: fill, latency, forced failures and how videos end.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/json_read.h"
#include "platform/engine/reflection.h"

namespace sw::sdk {

/// The house network's behaviour. Every key is optional; the file and the option name them in
/// snake_case ("fill", "latency", "init_latency", "fail", "close_after", "video_seconds",
/// "banner_refresh", "video_end", "seed").
struct HouseAdConfig {
  double fill = 1.0;              ///< share of loads that get an ad, 0..1
  double latency = 0.8;           ///< seconds a load takes
  double initLatency = 0.3;       ///< seconds an initialisation takes
  std::vector<std::string> fail;  ///< what fails when told (see kFailNames)
  double closeAfter = 3;          ///< seconds before an interstitial offers its close button
  double videoSeconds = 6;        ///< length of a video's countdown
  double bannerRefresh = 30;      ///< seconds a shown banner keeps its ad before the next
  std::string videoEnd =
      "player";       ///< "player", or a video ends by itself: completed|skipped|unknown
  uint64_t seed = 1;  ///< the fill draws
  /// The placements whose videos pay (as a network's dashboard sets them up); the others are
  /// plain video ads that promise nothing.
  std::vector<std::string> rewardedPlacements = {"Rewarded_Android"};

  /// The names `fail` accepts: "init" (the primary initialisation throws), "secondary_init",
  /// "load" (every load), "banner", "rectangle", "interstitial", a placement name, "show".
  static const std::vector<std::string>& failNames();
  bool fails(const std::string& what) const;
  /// Lays the keys of a JSON object over these values; throws std::runtime_error naming `source`
  /// and the key on an unknown key or a bad value.
  void apply(const json& j, const std::string& source);
};

/// The file in the data folder that sets the behaviour ("house_ads.json").
std::filesystem::path houseAdConfigFile(const std::filesystem::path& dataDir);
/// The file's values (when it exists), then the option's: inline JSON ("{...}") or a file path.
/// Throws naming the file or the option on bad input.
HouseAdConfig loadHouseAdConfig(const std::filesystem::path& dataDir, const std::string& option);

}  // namespace sw::sdk
