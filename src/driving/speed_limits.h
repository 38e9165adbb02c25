// Speed limits before each platform and each junction of the route, their boards and the count
// of seconds driven over them.
#pragma once
#include <vector>

#include "driving/route_ahead.h"
#include "platform/engine/engine.h"

namespace sw {

class AudioSource;

/// On a level root, beside its AutopilotRoute. When the level starts it lays out the route and
/// puts a limit on the stretch before each platform's stop mark (`platformLimit` from
/// `platformBefore` metres out) and around each junction (`junctionLimit` from `junctionBefore`
/// metres before it to `junctionAfter` past it), with a board at the start of each stretch. Over
/// a limit the driver's speed figure turns red, a warning sounds and the seconds count toward the
/// grade; no limit ends a level.
class SpeedLimits : public Behaviour {
 public:
  float platformLimit = 30;  ///< km/h
  float platformBefore = 150;
  float junctionLimit = 40;  ///< km/h
  float junctionBefore = 100;
  float junctionAfter = 30;
  float kmhPerUnit = 3.6f;
  float tolerance = 1;       ///< km/h over a limit that does not count yet
  float warnEvery = 2;       ///< seconds between warning tones while over
  Ref<AudioSource> warning;  ///< the warning tone, optional

  /// One limited stretch of the route.
  struct Stretch {
    float from = 0, to = 0;  ///< route distances
    float limit = 0;         ///< km/h
  };
  const std::vector<Stretch>& stretches() const { return stretches_; }
  /// The limit at the train's cab now (km/h), 0 for none.
  float current = 0;
  /// True while the train runs over the current limit.
  bool over = false;

  /// The running level's limits, or absent.
  static Ref<SpeedLimits> instance;

  void awake() override;
  void start() override;
  void update() override;
  /// The limit (km/h) at a route distance, 0 for none.
  float limitAt(float routeDistance) const;
  /// The nearest limited stretch that starts within `ahead` route metres past `at` (or holds
  /// it), or nullptr.
  const Stretch* stretchAhead(float at, float ahead) const;
  /// The route distance of the cab, or a negative number off the route.
  float cabAt() const;
  static void describe(TypeInfo<SpeedLimits>& t);

 private:
  void layOut();
  RouteLayout route_;
  std::vector<Stretch> stretches_;
  double lastWarn_ = -1e9;
  bool laidOut_ = false;
};

}  // namespace sw
