// The strip map: the level's route as a line with its stations, junctions, goal and the train.
#pragma once
#include <vector>

#include "driving/route_ahead.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

namespace sw {

class LevelLink;

/// Lays the route out along `track` (a UI rect, start at its left end): a numbered marker per
/// stop mark, the goal, a marker per junction showing the branch it will be taken by (the
/// player's choice for the next one, straight on for the later ones; green when that stays on the
/// route), and the train, red once it has left the route. `Toggle` shows and hides `map` and keeps
/// the choice in the store.
class HudStripMap : public Behaviour {
 public:
  Ref<SceneObject> map;
  Ref<SceneObject> track;
  /// Where the train stands along the route, 0..1 (kept at the last point on it when off it).
  float progress = 0;
  bool offRoute = false;
  /// The same in metres along the route.
  float along = 0;
  /// Seconds behind (positive) or ahead of (negative) the best run at the last station.
  float ghostDelta = 0;
  /// `along` of the strip map of the running level, kept while its HUD hides; -1 outside one.
  static float routeMetres;
  void Toggle();
  void start() override;
  void onDestroy() override;
  void lateUpdate() override;
  /// After the rig has moved the train this frame (50), before the cameras (100).
  int order() const override { return 60; }
  static void describe(TypeInfo<HudStripMap>& t);

 private:
  void build();
  void raceGhost(const LevelLink* gm);
  SceneObject& marker(const std::string& name, float at, Vec2 size, const std::string& sprite,
                      const Color& color);
  RouteLayout route_;
  std::vector<Ref<Image>> junctionArrows_;
  std::vector<Ref<Image>> stopDots_;
  Ref<RectTransform> done_;
  Ref<RectTransform> train_;
  Ref<Image> trainLook_;
  Ref<RectTransform> ghost_;
  Ref<Text> delta_;
  int raced_ = 0;
  double deltaUntil_ = 0;
  bool built_ = false;
  int retry_ = 0;
};

}  // namespace sw
