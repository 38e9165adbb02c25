// A smooth path through its control points, measured by arc length.
#pragma once
#include <unordered_map>
#include <vector>

#include "platform/track/control_point.h"

namespace sw {

/// A centripetal Catmull-Rom curve through the world positions of the ControlPoints on its child
/// objects, in child order. Distances are arc lengths from the first point; queries clamp to
/// 0..length().
class SplinePath : public Behaviour {
 public:
  /// Samples per curve segment in the arc-length table.
  int samplesPerSegment = 16;

  /// Re-reads the control points and rebuilds the arc-length table (after points move).
  void refresh();
  /// Total arc length.
  float length() const;
  /// World position at a distance along the path.
  Vec3 positionAt(float distance) const;
  /// Unit direction of increasing distance at a distance along the path.
  Vec3 tangentAt(float distance) const;
  /// positionAt and tangentAt for a rider: `hint` is its memory of where on the arc-length table
  /// it last looked (any value is safe), so moving a little each frame needs no search.
  Vec3 positionAt(float distance, int& hint) const;
  Vec3 tangentAt(float distance, int& hint) const;
  /// Position and direction of increasing distance in one look-up, the direction from the curve's
  /// own derivative and not scaled to unit length (riders ask for both every frame).
  void sampleAt(float distance, int& hint, Vec3& position, Vec3& direction) const;
  /// Changes whenever the curve is rebuilt from its control points.
  uint64_t revision() const {
    ensure();
    return revision_;
  }
  /// Number of control points.
  int controlPointCount() const;
  /// Distance of control point i along the path.
  float distanceOfControlPoint(int i) const;
  /// Control point i, or nullptr when out of range or destroyed.
  ControlPoint* controlPoint(int i) const;
  /// Index of a control point on this path, or -1.
  int indexOf(const ControlPoint& cp) const;
  /// Index of the first control point strictly beyond distance d going dir (+1 up, -1 down), or -1.
  int nextControlPoint(float d, int dir) const;

  void awake() override;
  /// Joins and leaves the render model's list of tracks.
  void onEnable() override;
  void onDisable() override;
  static void describe(TypeInfo<SplinePath>& t);

 private:
  // Every query starts here, many times a frame: the check is inline, the rebuild is not.
  void ensure() const {
    if (dirty_) rebuild();
  }
  void rebuild() const;
  Vec3 evaluate(int segment, float t) const;
  /// evaluate() and the curve's derivative there (any length, not per unit distance).
  Vec3 evaluate(int segment, float t, Vec3& derivative) const;
  /// The unit direction along the path for a derivative too short to give one.
  Vec3 fallbackDirection() const;
  /// Segment and local curve parameter at a distance; `hint` as for the rider's positionAt.
  void locate(float distance, int& segment, float& t, int& hint) const;

  struct Sample {
    float distance;  // arc length at this sample
    float param;     // segment + local parameter
  };
  mutable bool dirty_ = true;
  mutable uint64_t revision_ = 0;
  mutable std::vector<Ref<ControlPoint>> points_;
  mutable std::vector<Vec3> pos_;
  mutable std::vector<float> cpDistance_;
  mutable std::vector<Sample> table_;
  // Per segment: its four curve points (ends mirrored) and knot gaps, worked out once per refresh,
  // and the same curve as a cubic in the segment's own parameter (p1 + c1 u + c2 u² + c3 u³),
  // which riders evaluate with its derivative in a few multiplications.
  struct Segment {
    Vec3 p0, p1, p2, p3;
    float k01, k12, k23;
    Vec3 c1{0}, c2{0}, c3{0};
  };
  mutable std::vector<Segment> segments_;
};

/// One engine's enabled paths, in the order they were enabled, with null entries where one left
/// (engine.service<SplinePaths>()). The paths join and leave it themselves; whoever draws or
/// samples tracks reads it, so the track rules know nothing of drawing.
class SplinePaths {
 public:
  explicit SplinePaths(Engine&) {}
  const std::vector<SplinePath*>& all() const { return items_; }
  void add(SplinePath& p) {
    if (at_.emplace(&p, items_.size()).second) items_.push_back(&p);
  }
  void remove(SplinePath& p);

 private:
  std::vector<SplinePath*> items_;
  std::unordered_map<const SplinePath*, size_t> at_;
  size_t holes_ = 0;
};

}  // namespace sw
