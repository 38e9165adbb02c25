// CPU-side low-poly geometry: flat-shaded triangles with per-vertex colours, no GL.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace sw {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec3 color;
};

/// A triangle list (three vertices a face, faces never share vertices so shading stays flat).
struct MeshData {
  std::vector<MeshVertex> vertices;
  /// The unturned boxes laid so far, as solids: what lies inside one can never be seen.
  struct Solid {
    Vec3 lo, hi;
  };
  std::vector<Solid> solids;

  /// One triangle, counter-clockwise seen from outside; the face normal is computed.
  void tri(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& color);
  /// One quad a-b-c-d, counter-clockwise seen from outside.
  void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& color);
  /// An axis-aligned box by centre and full size, optionally turned about Y by yawDeg.
  void box(const Vec3& centre, const Vec3& size, const Vec3& color, float yawDeg = 0);
  /// A Y-up cylinder (or cone when the radii differ) standing on its base centre.
  void cylinder(const Vec3& base, float radiusBottom, float radiusTop, float height, int sides,
                const Vec3& color, bool caps = true);
  /// A Z-along cylinder (wheels, tanks), centred.
  void cylinderZ(const Vec3& centre, float radius, float length, int sides, const Vec3& color);
  /// A low-poly ball.
  void sphere(const Vec3& centre, float radius, const Vec3& color, int rings = 4, int sides = 6);
  /// Appends another mesh moved by a transform.
  void append(const MeshData& other, const glm::mat4& transform);
  /// Puts the faces that stand farthest out from the middle, along their own facing, first. A
  /// part laid proud of another (a door on a side, a roof on a body, a body over its wheels)
  /// then wins the depth test before the surface it hides is shaded; faces in one plane keep
  /// their order, so where they meet the picture is unchanged.
  void coverFirst();
  /// Cuts away every part of a face that lies inside one of the solids (a deck inside the body
  /// above it, a body's top under its roof): from outside, another face always hides it.
  void dropHidden();
  size_t triangles() const { return vertices.size() / 3; }
};

/// The mesh of a named shape for a given size (see MeshShape); unknown names give a box.
MeshData buildShape(const std::string& shape, const Vec3& size, const Vec3& color, int style,
                    int seed);

/// One sample along a track: where the centre line is and which way it runs.
struct TrackSample {
  Vec3 position;
  Vec3 tangent;
};

/// Rails, sleepers and ballast along samples taken every metre or so (world space).
struct TrackLook {
  float gauge = 1.435f;
  float sleeperSpacing = 0.65f;
  float ballastWidth = 3.4f;
  Vec3 railColor{0.55f, 0.55f, 0.58f};
  Vec3 sleeperColor{0.42f, 0.30f, 0.22f};
  Vec3 ballastColor{0.50f, 0.47f, 0.44f};
};
MeshData buildTrack(const std::vector<TrackSample>& samples, const TrackLook& look);

/// A stretch of track ribbon with a bounding sphere, in a near and a far level of detail.
struct TrackChunk {
  MeshData detail;  ///< rails, sleepers and ballast, as buildTrack makes them
  MeshData
      far;  ///< bed, rail tops and one band for the sleepers: what reads beyond a hundred metres
  Vec3 centre{0, 0, 0};
  float radius = 0;
  size_t first = 0, last = 0;  ///< the samples it spans
  float sleeperCarry = 0;      ///< where its first sleeper lies past its first sample
};
/// The same track as buildTrack cut into stretches of about chunkLength metres, so views can cull
/// and simplify it piece by piece; sleepers keep their spacing across the cuts.
std::vector<TrackChunk> buildTrackChunks(const std::vector<TrackSample>& samples,
                                         const TrackLook& look, float chunkLength = 40);
/// One chunk's detail mesh made again from the samples it was cut from (a view keeps the detail
/// of near chunks only).
MeshData buildTrackDetail(const std::vector<TrackSample>& samples, const TrackLook& look,
                          const TrackChunk& chunk);

/// The palette colour of a train livery (style 0..5; others wrap).
Vec3 liveryColor(int style, int part);

}  // namespace sw
