// Registration of the zone components, the goal zone and the countdown.
#include "driving/zones.h"

#include "driving/check_point.h"
#include "driving/failed.h"
#include "driving/level_complete.h"
#include "driving/stations_check.h"
#include "driving/timer.h"
#include "driving/train_col.h"
#include "driving/trigger_detector.h"

namespace sw {

void registerZoneTypes(Registry& r) {
  r.add<TriggerDetector>("TriggerDetector");
  r.add<StationsCheck>("StationsCheck");
  r.add<CheckPoint>("CheckPoint");
  r.add<Failed>("Failed");
  r.add<TrainCol>("TrainCol");
  r.add<LevelComplete>("LevelComplete");
  r.add<Timer>("Timer");
}

}  // namespace sw
