// The reverse lock kept from junction passes.
#include "driving/follower.h"

namespace sw {

// One flag shared by all cars: each car subscribes to its own PathFollower in start(), the control
// points it reaches then update the flag, and onDestroy() ends the subscription.
bool Follower::reverseLock = false;

void Follower::start() {
  PathFollower* pf = object().get<PathFollower>();
  // A repeated start on the same PathFollower must not subscribe a second time.
  if (!pf || subscribed_.get() == pf) return;
  subscribed_ = pf;
  subscription_ = pf->subscribeControlPointReached([this](ControlPoint& cp) { onCpReached(cp); });
}

void Follower::onDestroy() {
  if (PathFollower* pf = subscribed_.get()) pf->unsubscribeControlPointReached(subscription_);
  subscribed_ = nullptr;
}

void Follower::onCpReached(ControlPoint& cp) {
  JunctionMarker* m = cp.object().get<JunctionMarker>();
  if (m && m->UseJunction) {
    PathFollower* pf = object().get<PathFollower>();
    if (pf && pf->direction == PathFollower::Backward) reverseLock = !isHead;
    return;
  }
  // Any control point that is not an active junction clears the lock, whichever car reaches it.
  reverseLock = false;
}

void Follower::describe(TypeInfo<Follower>& t) {
  t.field("isHead", &Follower::isHead).staticField("reverseLock", &Follower::reverseLock);
}

}  // namespace sw
