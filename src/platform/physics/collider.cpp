// Collider shapes in world space: overlap tests (separating axes for boxes), containment and ray
// entry.
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace sw {
namespace {

// Unit axes and their scale lengths from a local-to-world matrix; a collapsed axis keeps a
// default direction so a zero scale gives a flat box, not NaNs.
void axesOf(const glm::mat4& m, Vec3 axes[3], float len[3]) {
  static const Vec3 fallback[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    const Vec3 col(m[i]);
    len[i] = glm::length(col);
    axes[i] = len[i] > 1e-12f ? col / len[i] : fallback[i];
  }
}

// Everything is measured in a's frame: r[i][j] is the cosine between a's axis i and b's axis j,
// and t is the offset between the centres along a's axes. One separating axis is enough to return
// false, and since each test uses a strict >, touching boxes count as overlapping.
bool boxBox(const WorldShape& a, const WorldShape& b) {
  // Separating-axis test over the 15 candidate axes; the epsilon keeps near-parallel edge
  // pairs from producing a degenerate cross product that would report a false separation.
  constexpr float kEps = 1e-6f;
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      ar[i][j] = std::abs(r[i][j]) + kEps;
    }
  const Vec3 d = b.center - a.center;
  const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  // The half extents are read as h[0..2] from the address of x, which relies on Vec3 keeping x, y
  // and z side by side.
  const float* ha = &a.half.x;
  const float* hb = &b.half.x;
  // Face axes of a: rb is b's reach projected onto the axis. For aligned boxes with half extents
  // 1, centres 2 apart still overlap (2 > 1 + 1 is false), while 2.5 apart separates them.
  for (int i = 0; i < 3; ++i) {
    const float rb = hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2];
    if (std::abs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j];
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::abs(tj) > ra + hb[j]) return false;
  }
  // Edge axes, the cross product of a's axis i with b's axis j. It is perpendicular to both, so
  // only the other two extents of each box contribute. It is not normalised, but both sides of the
  // comparison carry the same factor.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
      const float rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
      const float tt = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (tt > ra + rb) return false;
    }
  }
  return true;
}

Vec3 closestOnBox(const WorldShape& box, const Vec3& p) {
  const Vec3 d = p - box.center;
  Vec3 q = box.center;
  const float* h = &box.half.x;
  // Each offset is clamped to the box: with half extent 1, an offset of 3 becomes 1 and 0.4 stays
  // 0.4. A point inside therefore comes back as itself, giving boxSphere distance zero.
  for (int i = 0; i < 3; ++i) q += std::clamp(glm::dot(d, box.axes[i]), -h[i], h[i]) * box.axes[i];
  return q;
}

bool boxSphere(const WorldShape& box, const WorldShape& s) {
  const Vec3 q = closestOnBox(box, s.center);
  const Vec3 d = q - s.center;
  return glm::dot(d, d) <= s.radius * s.radius;
}

Bounds boxBounds(const WorldShape& s) {
  Vec3 ext(0);
  // Each axis adds its absolute world components times its half extent. A box with half extents 1
  // turned 45 degrees about z reaches about 1.414 along x and y.
  for (int i = 0; i < 3; ++i) ext += glm::abs(s.axes[i]) * (&s.half.x)[i];
  return {s.center - ext, s.center + ext};
}

}  // namespace

bool WorldShape::overlaps(const WorldShape& o) const {
  // The cheap bounds test comes first, so bounds must be up to date with the rest of the shape.
  if (!bounds.intersects(o.bounds)) return false;
  if (kind == Kind::Box && o.kind == Kind::Box) return boxBox(*this, o);
  if (kind == Kind::Box) return boxSphere(*this, o);
  // boxSphere takes the box first, so the operands are swapped here.
  if (o.kind == Kind::Box) return boxSphere(o, *this);
  const Vec3 d = center - o.center;
  const float r = radius + o.radius;
  return glm::dot(d, d) <= r * r;
}

bool WorldShape::contains(const Vec3& p) const {
  if (kind == Kind::Sphere) {
    const Vec3 d = p - center;
    return glm::dot(d, d) <= radius * radius;
  }
  const Vec3 d = p - center;
  for (int i = 0; i < 3; ++i)
    if (std::abs(glm::dot(d, axes[i])) > (&half.x)[i]) return false;
  return true;
}

bool WorldShape::rayEntry(const Vec3& origin, const Vec3& dir, float maxDistance,
                          float& distance) const {
  // A cast that starts inside a shape ignores it: the camera casts from inside the train.
  if (contains(origin)) return false;
  if (kind == Kind::Sphere) {
    // Quadratic for a unit dir, whose leading coefficient is 1. From 5 units before the centre of
    // a sphere of radius 1: b = -5, c = 24, disc = 1, so t = 4.
    const Vec3 m = origin - center;
    const float b = glm::dot(m, dir);
    const float c = glm::dot(m, m) - radius * radius;
    if (b > 0) return false;  // outside and pointing away
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    distance = t;
    return true;
  }
  // The ray is clipped against the three slabs of the box. Starting tFar at maxDistance makes a
  // box beyond reach fail the same tNear > tFar test as a miss.
  float tNear = 0, tFar = maxDistance;
  const Vec3 rel = origin - center;
  for (int i = 0; i < 3; ++i) {
    const float o = glm::dot(rel, axes[i]);
    const float d = glm::dot(dir, axes[i]);
    const float h = (&half.x)[i];
    // Parallel to this slab: it either misses outright or the slab sets no limit, and the division
    // below is avoided.
    if (std::abs(d) < 1e-12f) {
      if (std::abs(o) > h) return false;
      continue;
    }
    float t1 = (-h - o) / d, t2 = (h - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tNear = std::max(tNear, t1);
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  distance = tNear;
  return true;
}

// ---- Collider ----

Rigidbody* Collider::attachedRigidbody() const {
  return object().getInParent<Rigidbody>();
}

void Collider::awake() {
  const int layer = object().layer;
  // This only reports; the collider still joins the world when enabled.
  if (layer < 0 || layer > 31)
    log::error("Collider on '" + object().path() + "': field 'layer' is " + std::to_string(layer) +
               ", outside 0..31; no layer mask will match it");
}

void Collider::onEnable() {
  engine().service<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
  if (world_) world_->removeCollider(*this);
}

Collider::~Collider() {
  // removeCollider clears world_, so this does nothing if onDisable already ran.
  if (world_) world_->removeCollider(*this);
}

void Collider::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}

void Collider::shapeChanged() {
  // Without a world there is nothing to tell: addCollider takes the shape afresh on registration.
  if (world_) world_->shapeEdited();
}

void Collider::describe(TypeInfo<Collider>& t) {
  t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center_);
}

void BoxCollider::setSize(const Vec3& s) {
  size_ = s;
  shapeChanged();
}

void SphereCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

WorldShape BoxCollider::shapeAt(const glm::mat4& m) const {
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  float len[3];
  axesOf(m, s.axes, len);
  s.center = Vec3(m * glm::vec4(center(), 1));
  // A size of (2, 1, 4) under a uniform scale of 3 gives half extents (3, 1.5, 6).
  s.half = glm::abs(size_) * 0.5f * Vec3(len[0], len[1], len[2]);
  // Must come last, as it reads the axes, centre and half extents set above.
  s.bounds = boxBounds(s);
  return s;
}

void BoxCollider::awake() {
  Collider::awake();
  if (size_.x < 0 || size_.y < 0 || size_.z < 0) {
    log::error("BoxCollider on '" + object().path() +
               "': field 'size' has a negative component; using its magnitude");
    setSize(glm::abs(size_));
  }
}

void BoxCollider::describe(TypeInfo<BoxCollider>& t) {
  t.inherit<Collider>().field("size", &BoxCollider::size_);
}

WorldShape SphereCollider::shapeAt(const glm::mat4& m) const {
  WorldShape s;
  s.kind = WorldShape::Kind::Sphere;
  float len[3];
  axesOf(m, s.axes, len);
  s.center = Vec3(m * glm::vec4(center(), 1));
  // A sphere stays round under uneven scale: radius 0.5 with scale (1, 2, 4) becomes 2.
  s.radius = std::abs(radius_) * std::max({len[0], len[1], len[2]});
  s.half = Vec3(s.radius);
  s.bounds = {s.center - Vec3(s.radius), s.center + Vec3(s.radius)};
  return s;
}

void SphereCollider::awake() {
  Collider::awake();
  if (radius_ < 0) {
    log::error("SphereCollider on '" + object().path() +
               "': field 'radius' is negative; using its magnitude");
    // Goes through the setter so that a world already holding this collider hears of the change.
    setRadius(-radius_);
  }
}

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
  t.inherit<Collider>().field("radius", &SphereCollider::radius_);
}

}  // namespace sw
