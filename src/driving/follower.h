// Watches a car follower's junction passes and keeps the backing train's reverse lock.
#pragma once
#include "platform/track/path_follower.h"

namespace sw {

/// On a car's PathFollower object. While the train backs, the first trailing car over a junction
/// sets reverseLock and the head's pass clears it, so a stop astride a junction keeps backing.
class Follower : public Behaviour {
 public:
  bool isHead = false;      ///< set on the follower that leads the head car
  static bool reverseLock;  ///< true while a backing train straddles a junction (outlives scenes)

  /// Control-point-reached handler.
  void onCpReached(ControlPoint& cp);

  void start() override;
  void onDestroy() override;
  static void describe(TypeInfo<Follower>& t);

 private:
  Ref<PathFollower> subscribed_;
  int subscription_ = 0;
};

}  // namespace sw
