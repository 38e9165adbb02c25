// A station as a stop: the platform's stay zone, the doors, the dwell and the stop's accuracy.
#pragma once
#include <vector>

#include "core/tags.h"
#include "driving/stop_mark.h"
#include "platform/engine/engine.h"

namespace sw {

class SplinePath;
class TriggerDetector;

/// On a platform's stay zone (with its TriggerDetector). The station counts when the train
/// stands still with its cab between `shortOfMark` before and `pastMark` beyond the platform's
/// stop mark and the doors open; passing through, or standing short of the platform, counts
/// nothing. The zone lays itself over that stretch when the level starts.
class StationStop : public Behaviour {
 public:
  int station = 0;          ///< the number the `reached` calls pass to StationReached
  float dwell = 2;          ///< seconds the doors stay open before they may close
  float shortOfMark = 13;   ///< the cab this far short of the mark still has the train alongside
  float pastMark = 9;       ///< the cab this far past the mark is at the platform's end
  float searchAhead = 120;  ///< how far past the zone's own place its platform's mark may stand
  MyEvent reached;          ///< fired once, when the doors open at this stop (counts the station)
  bool counted = false;     ///< the station was counted here
  float accuracy = 0;   ///< metres from the mark at the last rest: past positive, short negative
  bool atRest = false;  ///< the train stands in the window now

  /// The stop the train stands at (inside its window), or absent.
  static Ref<StationStop> current;

  /// The platform's stop mark, once found.
  StopMark* mark() const { return mark_.get(); }
  /// Signed metres from the mark to the train's cab (past positive); false when the cab is not
  /// near the mark's path.
  bool cabOffset(float& offset) const;
  /// True while the train's head car is inside the zone and its cab inside the window.
  bool inWindow() const { return inWindow_; }
  /// True while the doors of this stop are open.
  bool doorsOpen() const;
  /// Seconds the doors have been open (0 while closed).
  float openFor() const;
  /// The zone's detector (the door state and the door events).
  TriggerDetector* detector() const;

  /// The train stays in the zone this physics step (the detector's event8).
  void Staying();
  /// The doors opened (the detector's attachedEvent2): counts the station when the train stands
  /// in the window and every earlier station was counted.
  void DoorsOpened();
  /// The doors closed (the detector's attachedEvent3).
  void DoorsClosed();

  void awake() override;
  void start() override;
  void update() override;
  void onDisable() override;
  static void describe(TypeInfo<StationStop>& t);

 private:
  void findMark();
  void boarding();
  Ref<StopMark> mark_;
  double lastStay_ = -1;
  double openedAt_ = -1;
  bool inWindow_ = false;
  struct Walker {
    Ref<SceneObject> figure;
    Vec3 from{0}, to{0};
  };
  std::vector<Walker> walkers_;
};

}  // namespace sw
