// The stop board on a platform: where the front of a stopping train belongs.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

class SplinePath;
class TrackAnchor;

/// In a platform's look, under the item that anchors the platform to its track: the board stands
/// `ahead` path units past the platform's anchor in the driving direction (however the platform is
/// turned), `side` units from the track centre on the platform's side. The driver's HUD counts
/// down to it.
class StopMark : public Behaviour {
 public:
  float ahead = 26;
  float side = 2.6f;
  /// The track the platform stands by, or nullptr outside an anchored platform.
  SplinePath* path() const;
  /// Path units from that track's start to the mark.
  float distance() const;
  /// Stands the board at the mark, facing the oncoming train.
  void place();
  void start() override;
  static void describe(TypeInfo<StopMark>& t);

 private:
  TrackAnchor* anchor() const;
};

}  // namespace sw
