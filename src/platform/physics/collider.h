// Box and sphere colliders, solid or trigger, and their world-space shapes.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/reflection.h"

namespace sw {

class PhysicsWorld;
class Rigidbody;

/// An axis-aligned box in world space.
struct Bounds {
  Vec3 min{0};
  Vec3 max{0};
  /// True when the two boxes share at least a point.
  bool intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

/// A collider as placed in the world: an oriented box or a sphere.
struct WorldShape {
  enum class Kind { Box, Sphere };
  Kind kind = Kind::Box;
  Vec3 center{0};
  Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  ///< unit box axes (world)
  Vec3 half{0};                                      ///< box half extents along axes
  float radius = 0;                                  ///< sphere radius
  Bounds bounds;                                     ///< world box around the shape

  /// True when the two shapes overlap (touching counts).
  bool overlaps(const WorldShape& o) const;
  /// True when the point lies inside or on the shape.
  bool contains(const Vec3& p) const;
  /// Distance along a unit ray to where it enters the shape, if within maxDistance; a ray that
  /// starts inside the shape does not hit it.
  bool rayEntry(const Vec3& origin, const Vec3& dir, float maxDistance, float& distance) const;
};

/// Base of the colliders: joins the physics world while enabled.
class Collider : public Behaviour {
 public:
  bool isTrigger = false;
  /// Shape centre in the object's local space. The shape's fields are written through setters so
  /// the world learns when a zone it keeps changes.
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& c);

  /// The shape placed by the object's current world transform.
  WorldShape worldShape() const { return shapeAt(object().localToWorld()); }
  /// The world box around the shape at the object's current transform.
  Bounds bounds() const { return worldShape().bounds; }
  /// The shape placed by a given local-to-world matrix (the world computes matrices in bulk).
  virtual WorldShape shapeAt(const glm::mat4& localToWorld) const = 0;
  /// The size fields shapeAt reads besides center (the world keeps a shape while they and the
  /// transform stay as they were).
  virtual glm::vec4 shapeSize() const = 0;
  /// The body this collider belongs to: the nearest Rigidbody on its object or an ancestor, or
  /// null.
  Rigidbody* attachedRigidbody() const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void fieldsEdited() override { shapeChanged(); }
  ~Collider() override;

  static void describe(TypeInfo<Collider>& t);

 protected:
  /// Tells the world this collider's shape fields changed.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  Vec3 center_{0};
  PhysicsWorld* world_ = nullptr;
  uint32_t slot_ = 0;    // index in the world's collider table while registered
  uint64_t serial_ = 0;  // registration order, stable for the life of the registration
};

/// A box of the given size around center, turned and scaled with its object.
class BoxCollider : public Collider {
 public:
  const Vec3& size() const { return size_; }
  void setSize(const Vec3& s);
  WorldShape shapeAt(const glm::mat4& localToWorld) const override;
  glm::vec4 shapeSize() const override { return glm::vec4(size_, 0); }
  void awake() override;
  static void describe(TypeInfo<BoxCollider>& t);

 private:
  Vec3 size_{1, 1, 1};
};

/// A sphere around center, scaled by its object's largest scale axis.
class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);
  WorldShape shapeAt(const glm::mat4& localToWorld) const override;
  glm::vec4 shapeSize() const override { return glm::vec4(radius_, 0, 0, 0); }
  void awake() override;
  static void describe(TypeInfo<SphereCollider>& t);

 private:
  float radius_ = 0.5f;
};

}  // namespace sw
