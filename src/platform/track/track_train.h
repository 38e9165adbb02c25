// The train rig: cars on path followers, one speed for the whole train, setup along a path.
#pragma once
#include <map>
#include <vector>

#include "platform/track/path_follower.h"

namespace sw {

/// Optional per-car dimensions; cars without one use the rig's CarLength and AxleInset.
class TrackCar : public Behaviour {
 public:
  float length = 10;    ///< bumper to bumper
  float axleInset = 2;  ///< distance from each end to its axle
  static void describe(TypeInfo<TrackCar>& t);
};

/// Moves a chain of cars along spline paths. Each car rides three PathFollowers, found in its
/// child objects in order body, front axle, back axle (made when missing). All followers move the
/// same distance each frame, after all per-frame work, so cars keep their spacing along the route.
class TrackTrain : public Behaviour {
 public:
  float Speed = 0;                     ///< path units per second; its magnitude moves the followers
  Ref<SplinePath> Spline;              ///< path the cars are placed on at setup
  float Position = 0;                  ///< distance along Spline of the head car's front at setup
  std::vector<Ref<SceneObject>> Cars;  ///< head car first
  float CarGap = 1;                    ///< gap between consecutive cars
  float CarLength = 10;                ///< length of cars without a TrackCar
  float AxleInset = 2;                 ///< axle inset of cars without a TrackCar
  static Ref<TrackTrain> instance;     ///< the running rig, set when it starts

  /// Assigns the path and runs the setup again at once.
  void setSpline(SplinePath* p);
  /// Refreshes the path, collects the cars' followers and places the cars along Spline.
  void setup();
  bool isSetUp() const { return setUp_; }
  /// The head car's front-axle follower, or nullptr before setup.
  PathFollower* headFrontAxle() const;
  /// The path the head car's front axle runs on, or nullptr.
  SplinePath* headPath() const;
  /// Followers of car i: body, front axle, back axle.
  PathFollower* follower(int car, int which) const;
  int carCount() const { return static_cast<int>(followers_.size()); }
  /// Moves the train by a distance now (the per-frame step uses |Speed| × frame time).
  void step(float amount);
  /// Car i's length.
  float carLength(int car) const;

  /// Picks the continuation for a follower at a linked or marked control point (nullptr: stay on
  /// the path). Going up the path a marked junction asks the selector on this object and resets it
  /// right after. The train's leading follower decides; every later one takes the same way.
  ControlPoint* chooseAt(PathFollower& f, ControlPoint& cp, bool ascending);

  void start() override;
  void onDisable() override;
  void lateUpdate() override;
  /// Moves after the game's per-frame work, before body mounts (90) and cameras (100).
  int order() const override { return 50; }
  static void describe(TypeInfo<TrackTrain>& t);

 private:
  void poseCars();
  bool setUp_ = false;
  std::vector<std::vector<Ref<PathFollower>>> followers_;
  std::vector<Ref<PathFollower>> moveOrder_;
  // the lead's decision at each point, so trailing cars never split from it
  struct Decision {
    Ref<ControlPoint> to;
    bool stay = false;
  };
  std::map<uint64_t, Decision> decisions_;
  // What each car was last posed from and the poses it got: a car whose followers stand where
  // they stood, under a parent that stayed put, is not posed again while nobody else moved it.
  struct Posed {
    PathFollower::Place places[3];
    const SceneObject* parent = nullptr;
    glm::mat4 parentWorld{0};
    Vec3 scale{0};     // the car's
    Vec3 position[4];  // car, then its three followers (local)
    Quat rotation[4];
  };
  std::vector<Posed> posed_;
  bool warnedNoSpline_ = false;
};

/// Every PathFollower on an object and its descendants, inactive ones too.
std::vector<PathFollower*> pathFollowersUnder(SceneObject& root);

}  // namespace sw
