// A smooth path through its control points, measured by arc length.
#pragma once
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
  static void describe(TypeInfo<SplinePath>& t);

 private:
  void ensure() const;
  Vec3 evaluate(int segment, float t) const;
  /// Segment and local curve parameter at a distance.
  void locate(float distance, int& segment, float& t) const;

  struct Sample {
    float distance;  // arc length at this sample
    float param;     // segment + local parameter
  };
  mutable bool dirty_ = true;
  mutable std::vector<Ref<ControlPoint>> points_;
  mutable std::vector<Vec3> pos_;
  mutable std::vector<float> cpDistance_;
  mutable std::vector<Sample> table_;
};

}  // namespace sw
