// Centripetal Catmull-Rom evaluation and the arc-length table.
#include "platform/track/spline_path.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace sw {
namespace {
// Knot spacing of the centripetal form; the floor keeps repeated points from dividing by zero.
float knot(const Vec3& a, const Vec3& b) {
  // Points 4 units apart get a gap of 2 and points 9 apart a gap of 3, so a long span gains less
  // parameter than its length.
  return std::max(std::sqrt(glm::length(b - a)), 1e-4f);
}
}  // namespace

// An unknown path is ignored. Otherwise its slot is set to null rather than erased, so the indices
// at_ holds for the other paths stay right.
void SplinePaths::remove(SplinePath& p) {
  auto it = at_.find(&p);
  if (it == at_.end()) return;
  items_[it->second] = nullptr;
  at_.erase(it);
  // Holes are filled once they pile up, so a scene's paths leave in linear time, in order.
  if (++holes_ > 64 && holes_ > items_.size() / 2) {
    std::erase(items_, nullptr);
    holes_ = 0;
    // Closing the holes shifts the entries behind them, so the stored indices are written again.
    // With 200 slots this first happens at the 101st hole, with 100 slots at the 65th.
    for (size_t i = 0; i < items_.size(); ++i) at_[items_[i]] = i;
  }
}

void SplinePath::awake() {
  dirty_ = true;
}

void SplinePath::onEnable() {
  engine().service<SplinePaths>().add(*this);
}

void SplinePath::onDisable() {
  engine().service<SplinePaths>().remove(*this);
}

// World positions are cached by rebuild, so a moved or added control point has no effect on
// queries until this runs.
void SplinePath::refresh() {
  dirty_ = true;
  ensure();
}

void SplinePath::rebuild() const {
  dirty_ = false;
  // PathFollower::where() includes this number, so a rebuilt curve makes TrackTrain pose its cars
  // again even when their distances are unchanged.
  ++revision_;
  points_.clear();
  pos_.clear();
  for (const auto& child : object().children())
    if (ControlPoint* cp = child->get<ControlPoint>()) {
      // points_ and pos_ grow together: index i means the same control point in both, and in
      // cpDistance_. Only direct children count.
      points_.emplace_back(cp);
      pos_.push_back(child->position());
    }
  cpDistance_.assign(pos_.size(), 0.0f);
  table_.clear();
  segments_.clear();
  // The ends get mirrored neighbours so the curve runs straight out of its first and last points.
  for (size_t seg = 0; seg + 1 < pos_.size(); ++seg) {
    Segment g;
    g.p1 = pos_[seg];
    g.p2 = pos_[seg + 1];
    // With p1 at 0 and p2 at 10 on a line, the mirrored p0 is -10; on a two-point path p3 is 20.
    g.p0 = seg > 0 ? pos_[seg - 1] : g.p1 * 2.0f - g.p2;
    g.p3 = seg + 2 < pos_.size() ? pos_[seg + 2] : g.p2 * 2.0f - g.p1;
    g.k01 = knot(g.p0, g.p1);
    g.k12 = knot(g.p1, g.p2);
    g.k23 = knot(g.p2, g.p3);
    // The segment must be stored before the calls below, because evaluate() reads segments_[seg].
    // It uses only the points and knot gaps, so the cubic coefficients can still be unset.
    segments_.push_back(g);
    // Hermite form from the end derivatives (per unit of the segment parameter).
    Vec3 d0, d1;
    evaluate(static_cast<int>(seg), 0.0f, d0);
    evaluate(static_cast<int>(seg), 1.0f, d1);
    // The derivatives are per knot unit, while u runs from 0 to 1 over k12 of them, hence the
    // scaling.
    const Vec3 m0 = d0 * g.k12, m1 = d1 * g.k12;
    Segment& s = segments_.back();
    s.c1 = m0;
    // At u = 1 the terms p1 + c1 + c2 + c3 add up to p2, so neighbouring segments meet at their
    // shared point.
    s.c2 = 3.0f * (g.p2 - g.p1) - 2.0f * m0 - m1;
    s.c3 = 2.0f * (g.p1 - g.p2) + m0 + m1;
  }
  if (pos_.size() < 2) {
    // A single zero sample keeps table_.back() valid, so length() is 0 for a path with fewer than
    // two points.
    table_.push_back({0.0f, 0.0f});
    return;
  }
  const int n = std::max(samplesPerSegment, 1);
  float total = 0;
  Vec3 prev = pos_[0];
  table_.push_back({0.0f, 0.0f});
  for (size_t seg = 0; seg + 1 < pos_.size(); ++seg) {
    cpDistance_[seg] = total;
    for (int k = 1; k <= n; ++k) {
      const float u = static_cast<float>(k) / n;
      const Vec3 p = evaluate(static_cast<int>(seg), u);
      total += glm::length(p - prev);
      prev = p;
      // The last sample of a segment has param seg + 1, which is also the start of the next, so
      // joints are stored once: three points at 16 samples give 33 entries.
      table_.push_back({total, static_cast<float>(seg) + u});
    }
  }
  // The loop records the start of each segment, and the last point starts none.
  cpDistance_.back() = total;
}

Vec3 SplinePath::evaluate(int seg, float u) const {
  Vec3 derivative;
  return evaluate(seg, u, derivative);
}

// Does not call ensure(), since rebuild() itself uses it; seg must be an existing segment.
Vec3 SplinePath::evaluate(int seg, float u, Vec3& derivative) const {
  // The centripetal pyramid of linear blends, each level's derivative carried along with it.
  const Segment& g = segments_[seg];
  const Vec3& p0 = g.p0;
  const Vec3& p1 = g.p1;
  const Vec3& p2 = g.p2;
  const Vec3& p3 = g.p3;
  const float t0 = 0;
  const float t1 = t0 + g.k01;
  const float t2 = t1 + g.k12;
  const float t3 = t2 + g.k23;
  const float t = t1 + (t2 - t1) * u;
  const Vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
  const Vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
  const Vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
  const Vec3 da1 = (p1 - p0) / (t1 - t0);
  const Vec3 da2 = (p2 - p1) / (t2 - t1);
  const Vec3 da3 = (p3 - p2) / (t3 - t2);
  const Vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
  const Vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
  const Vec3 db1 =
      (a2 - a1) / (t2 - t0) + da1 * ((t2 - t) / (t2 - t0)) + da2 * ((t - t0) / (t2 - t0));
  const Vec3 db2 =
      (a3 - a2) / (t3 - t1) + da2 * ((t3 - t) / (t3 - t1)) + da3 * ((t - t1) / (t3 - t1));
  derivative = (b2 - b1) / (t2 - t1) + db1 * ((t2 - t) / (t2 - t1)) + db2 * ((t - t1) / (t2 - t1));
  return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

// Callers must have run ensure() and have at least two points. Between samples {10, 2.25} and {12,
// 2.3125}, a distance of 11 gives param 2.28125, so segment 2 and u 0.28125.
void SplinePath::locate(float d, int& seg, float& u, int& hint) const {
  const float param = [&] {
    if (d <= 0) return 0.0f;
    if (d >= table_.back().distance) return table_.back().param;
    // The first sample beyond d: where the caller last looked or next to it, else a search.
    const int n = static_cast<int>(table_.size());
    auto fits = [&](int i) {
      return i > 0 && i < n && !(d < table_[i - 1].distance) && d < table_[i].distance;
    };
    int i = hint;
    if (!fits(i)) {
      if (fits(i + 1))
        ++i;
      else if (fits(i - 1))
        --i;
      else
        i = static_cast<int>(
            std::upper_bound(table_.begin(), table_.end(), d,
                             [](float v, const Sample& s) { return v < s.distance; }) -
            table_.begin());
    }
    hint = i;
    const Sample& hi = table_[i];
    const Sample& lo = table_[i - 1];
    const float span = hi.distance - lo.distance;
    const float f = span > 0 ? (d - lo.distance) / span : 0.0f;
    return lo.param + (hi.param - lo.param) * f;
  }();
  // saturatingInt(param, 0, last), inline: riders ask several times a frame.
  const int last = std::max(static_cast<int>(pos_.size()) - 2, 0);
  // At the path's end param is one past the last segment index. With four points, param 3 becomes
  // segment 2 with u = 1 instead of a segment that does not exist.
  seg = !(param > 0) ? 0 : param >= static_cast<float>(last) ? last : static_cast<int>(param);
  u = param - static_cast<float>(seg);
}

float SplinePath::length() const {
  ensure();
  return table_.back().distance;
}

Vec3 SplinePath::positionAt(float d) const {
  int hint = 0;
  return positionAt(d, hint);
}

Vec3 SplinePath::positionAt(float d, int& hint) const {
  ensure();
  if (pos_.empty()) return object().position();
  if (pos_.size() == 1) return pos_[0];
  int seg = 0;
  float u = 0;
  locate(d, seg, u, hint);
  return evaluate(seg, u);
}

Vec3 SplinePath::tangentAt(float d) const {
  int hint = 0;
  return tangentAt(d, hint);
}

Vec3 SplinePath::tangentAt(float d, int& hint) const {
  ensure();
  if (pos_.size() < 2) return kForward;
  // A difference across up to 0.05 on either side gives the direction. Clamping makes it one-sided
  // at the ends: at distance 0 on a path of length 10 it compares 0 and 0.05.
  const float len = length();
  const float h = std::min(0.05f, len * 0.5f);
  const float a = std::clamp(d - h, 0.0f, len);
  const float b = std::clamp(d + h, 0.0f, len);
  const Vec3 dir = positionAt(b, hint) - positionAt(a, hint);
  const float l = glm::length(dir);
  if (l > 1e-6f) return dir / l;
  return fallbackDirection();
}

Vec3 SplinePath::fallbackDirection() const {
  const Vec3 chord = pos_.back() - pos_.front();
  // The chord vanishes when the first and last points coincide, as on a closed loop, and kForward
  // stands in.
  return glm::length(chord) > 1e-6f ? glm::normalize(chord) : kForward;
}

void SplinePath::sampleAt(float d, int& hint, Vec3& position, Vec3& direction) const {
  ensure();
  if (pos_.size() < 2) {
    position = pos_.empty() ? object().position() : pos_[0];
    direction = kForward;
    return;
  }
  int seg = 0;
  float u = 0;
  locate(d, seg, u, hint);
  const Segment& g = segments_[seg];
  // Evaluates the segment's stored cubic instead of the pyramid; the next line is its derivative
  // by u, c1 + 2 c2 u + 3 c3 u².
  position = ((g.c3 * u + g.c2) * u + g.c1) * u + g.p1;
  direction = (g.c3 * (3.0f * u) + g.c2 * 2.0f) * u + g.c1;
  if (!(glm::dot(direction, direction) > 1e-12f)) direction = fallbackDirection();
}

int SplinePath::controlPointCount() const {
  ensure();
  return static_cast<int>(points_.size());
}

float SplinePath::distanceOfControlPoint(int i) const {
  ensure();
  // An index out of range gives 0, the same answer as the first point, so callers that care must
  // check the index first.
  if (i < 0 || i >= static_cast<int>(cpDistance_.size())) return 0;
  return cpDistance_[i];
}

ControlPoint* SplinePath::controlPoint(int i) const {
  ensure();
  if (i < 0 || i >= static_cast<int>(points_.size())) return nullptr;
  // A destroyed point keeps its slot as null until the next rebuild, so the indices of the others
  // do not shift.
  return points_[i].get();
}

int SplinePath::indexOf(const ControlPoint& cp) const {
  ensure();
  for (size_t i = 0; i < points_.size(); ++i)
    if (points_[i].get() == &cp) return static_cast<int>(i);
  return -1;
}

// Being strict lets PathFollower::advance stop exactly on a point and ask again without getting it
// back. With points at 0, 10 and 20, asking from 10 gives index 2 going up and 0 going down.
int SplinePath::nextControlPoint(float d, int dir) const {
  ensure();
  if (dir > 0) {
    auto it = std::upper_bound(cpDistance_.begin(), cpDistance_.end(), d);
    return it == cpDistance_.end() ? -1 : static_cast<int>(it - cpDistance_.begin());
  }
  auto it = std::lower_bound(cpDistance_.begin(), cpDistance_.end(), d);
  return it == cpDistance_.begin() ? -1 : static_cast<int>(it - cpDistance_.begin()) - 1;
}

void SplinePath::describe(TypeInfo<SplinePath>& t) {
  // Changing samplesPerSegment does not mark the table dirty; the new value counts from the next
  // rebuild, which refresh forces.
  t.field("samplesPerSegment", &SplinePath::samplesPerSegment).op("refresh", &SplinePath::refresh);
}

}  // namespace sw
