// Procedural low-poly shapes: a few primitives composed into track furniture, scenery and trains.
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace sw {
namespace {
// Builds coloured triangle meshes in memory from a few primitives. buildShape picks a builder by
// shape name, the builder adds boxes, cylinders and spheres to a MeshData, and then dropHidden
// cuts away faces buried in boxes and coverFirst sorts what is left. The two passes share the
// solids list, which box fills and dropHidden empties. Track comes from samples instead:
// ribbonSegment lays bed and rails and sleepersAlong adds sleepers, passing a carry from segment
// to segment, so segments must be taken in order. Vertices come in threes, one triangle each, and
// the code that walks them relies on that.
constexpr float kPi = 3.14159265f;

// Small deterministic hash so scattered copies of a shape differ but never flicker between runs.
float hash01(int seed, int salt) {
  // Unsigned arithmetic wraps by definition, so large and negative seeds are fine here. The low 16
  // bits are divided by 65535, so the result runs from 0 to 1 with both ends possible.
  uint32_t h = static_cast<uint32_t>(seed) * 374761393u + static_cast<uint32_t>(salt) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Factors above 1 brighten, and the clamp stops each channel at 1. A channel of 0.95 shaded by
// 1.08 would be 1.026 and becomes 1, which shifts the hue of bright colours slightly.
Vec3 shade(const Vec3& c, float f) {
  return glm::clamp(c * f, Vec3(0), Vec3(1));
}
// White serves as the mark for "no colour given". The threshold is 0.99, so kWhite at 0.95 still
// counts as a real colour.
bool isWhite(const Vec3& c) {
  return c.x > 0.99f && c.y > 0.99f && c.z > 0.99f;
}
// A caller cannot get a pure white body through here, because white selects the fallback. A near
// white such as 0.98 in one channel passes through unchanged.
Vec3 pick(const Vec3& given, const Vec3& fallback) {
  return isWhite(given) ? fallback : given;
}

const Vec3 kGlass{0.16f, 0.22f, 0.30f};
const Vec3 kDark{0.14f, 0.14f, 0.15f};
const Vec3 kRoofGrey{0.62f, 0.64f, 0.66f};
const Vec3 kConcrete{0.70f, 0.69f, 0.66f};
const Vec3 kYellow{0.95f, 0.80f, 0.18f};
const Vec3 kRed{0.84f, 0.20f, 0.18f};
const Vec3 kWhite{0.95f, 0.95f, 0.93f};
const Vec3 kLeaf{0.36f, 0.62f, 0.28f};
const Vec3 kPine{0.20f, 0.45f, 0.28f};
const Vec3 kTrunk{0.45f, 0.32f, 0.22f};
const Vec3 kSkin{0.93f, 0.75f, 0.60f};
const Vec3 kAsphalt{0.25f, 0.25f, 0.27f};
const Vec3 kGrass{0.45f, 0.63f, 0.33f};
const Vec3 kRock{0.52f, 0.50f, 0.47f};
}  // namespace

// ---------------- primitives ----------------

void MeshData::tri(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& color) {
  // The corner order decides which way the face looks: the normal is cross(b - a, c - a), so
  // swapping two corners turns the face round.
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // The length is twice the triangle's area. Corners that coincide or lie in a line add nothing,
  // since dividing by a zero length would put NaN into the normals; callers therefore can't count
  // on a fixed number of vertices.
  if (len < 1e-12f) return;
  n /= len;
  vertices.push_back({a, n, color});
  vertices.push_back({b, n, color});
  vertices.push_back({c, n, color});
}

// The corners must go round the outline, not across it, because the split runs along the a-c
// diagonal. Each half gets its own normal, so a quad that isn't flat shows a crease there, and a
// half without area is dropped by tri.
void MeshData::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& color) {
  tri(a, b, c, color);
  tri(a, c, d, color);
}

// Besides its twelve triangles, a box with no yaw records its extent in solids for dropHidden. A
// turned box isn't recorded, because a solid is only a low and a high corner along the axes and
// would claim space the box doesn't fill.
void MeshData::box(const Vec3& centre, const Vec3& size, const Vec3& color, float yawDeg) {
  const Vec3 h = size * 0.5f;
  // Positive yaw turns +Z towards +X: at 90 degrees the local point (0, 0, 1) lands on (1, 0, 0).
  // sleepersAlong and rotor work out their angles to match this.
  const float cy = std::cos(glm::radians(yawDeg)), sy = std::sin(glm::radians(yawDeg));
  auto P = [&](float x, float y, float z) {
    return centre + Vec3(x * cy + z * sy, y, -x * sy + z * cy);
  };
  // The three digits stand for x, y and z, with 0 for the low side and 1 for the high side. The
  // face list below depends on this to wind each face outward.
  const Vec3 p000 = P(-h.x, -h.y, -h.z), p100 = P(h.x, -h.y, -h.z), p010 = P(-h.x, h.y, -h.z),
             p110 = P(h.x, h.y, -h.z), p001 = P(-h.x, -h.y, h.z), p101 = P(h.x, -h.y, h.z),
             p011 = P(-h.x, h.y, h.z), p111 = P(h.x, h.y, h.z);
  // Outward normals by cross(b - a, c - a); a touch of per-face shade keeps edges readable.
  if (yawDeg == 0) solids.push_back({centre - h, centre + h});
  quad(p010, p011, p111, p110, shade(color, 1.0f));   // top
  quad(p000, p100, p101, p001, shade(color, 0.7f));   // bottom
  quad(p001, p101, p111, p011, shade(color, 0.97f));  // +z
  quad(p000, p010, p110, p100, shade(color, 0.97f));  // -z
  quad(p100, p110, p111, p101, shade(color, 0.94f));  // +x
  quad(p000, p001, p011, p010, shade(color, 0.94f));  // -x
}

// Stands on base and grows along +Y, with bottom radius rb and top radius rt. It records no solid,
// so faces buried in a cylinder are kept by dropHidden.
void MeshData::cylinder(const Vec3& base, float rb, float rt, float height, int sides,
                        const Vec3& color, bool caps) {
  // Fewer than three sides would enclose nothing.
  sides = std::max(3, sides);
  const Vec3 top = base + Vec3(0, height, 0);
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
    const Vec3 b0 = base + d0 * rb, b1 = base + d1 * rb, t0 = top + d0 * rt, t1 = top + d1 * rt;
    // A top radius of practically zero makes a cone: each side becomes one triangle to the tip,
    // and the top cap is left out because it would have no area.
    if (rt > 1e-4f)
      quad(b0, t0, t1, b1, color);
    else
      tri(b0, top, b1, color);
    if (caps) {
      if (rt > 1e-4f) tri(top, t1, t0, shade(color, 1.05f));
      tri(base, b0, b1, shade(color, 0.7f));
    }
  }
}

// Builds an upright cylinder centred on the origin, then tips it a quarter turn about X so that
// its axis runs along Z, and moves it to centre.
void MeshData::cylinderZ(const Vec3& centre, float radius, float length, int sides,
                         const Vec3& color) {
  MeshData c;
  c.cylinder(Vec3(0, -length / 2, 0), radius, radius, length, sides, color);
  glm::mat4 m =
      glm::translate(glm::mat4(1), centre) * glm::rotate(glm::mat4(1), kPi / 2, Vec3(1, 0, 0));
  append(c, m);
}

void MeshData::sphere(const Vec3& centre, float radius, const Vec3& color, int rings, int sides) {
  // Two rings is the least that works: one row of triangles touches the top pole and the other the
  // bottom pole, with no quads between them.
  rings = std::max(2, rings);
  sides = std::max(3, sides);
  auto P = [&](int r, int s) {
    // th runs from the top pole (0) down to the bottom pole (pi) and ph runs round the Y axis, so
    // P(0, s) is the top point for each s.
    const float th = kPi * r / rings, ph = 2 * kPi * s / sides;
    return centre +
           radius * Vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) {
      const Vec3 a = P(r, s), b = P(r, s + 1), c = P(r + 1, s + 1), d = P(r + 1, s);
      // Rows alternate between 0.92 and 1.02 of the colour, so the facets stay visible on a plain
      // ball.
      const Vec3 col = shade(color, 0.92f + 0.1f * (r % 2));
      // In the first row a and b are both the pole, and in the last row c and d are, so one
      // triangle per side is enough there.
      if (r == 0)
        tri(a, c, d, col);
      else if (r == rings - 1)
        tri(a, b, d, col);
      else
        quad(a, b, c, d, col);
    }
}

// Copies the triangles of other through m, leaving its solids behind, so parts added this way hide
// nothing in dropHidden. The upper 3x3 of m must be invertible for the normals, and other must be
// a different mesh, because the loop reads its size while vertices grows.
void MeshData::append(const MeshData& other, const glm::mat4& m) {
  // The inverse transpose keeps normals at right angles to their faces under uneven scaling, where
  // m itself would tilt them. They are normalised again below because scaling changes their
  // length.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  // A mirroring transform would turn faces inside out; swap two corners to keep them outward.
  const bool flip = glm::determinant(glm::mat3(m)) < 0;
  for (size_t i = 0; i + 2 < other.vertices.size(); i += 3) {
    MeshVertex v[3];
    for (int k = 0; k < 3; ++k) {
      v[k] = other.vertices[i + k];
      v[k].position = Vec3(m * glm::vec4(v[k].position, 1));
      v[k].normal = glm::normalize(nm * v[k].normal);
    }
    if (flip) std::swap(v[1], v[2]);
    vertices.insert(vertices.end(), v, v + 3);
  }
}

// Reorders whole triangles so that those whose planes lie furthest out from the middle of the
// bounds come first. Positions, normals and colours stay as they are; only the order changes.
void MeshData::coverFirst() {
  const size_t n = vertices.size() / 3;
  if (n < 2) return;
  Vec3 lo = vertices[0].position, hi = lo;
  for (const MeshVertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // The middle of the bounding box, not an average of the vertices, so a cluster of small details
  // on one side doesn't pull it over.
  const Vec3 mid = (lo + hi) * 0.5f;
  // How far each face's plane lies out from the middle, snapped to a tenth of a millimetre so
  // that faces sharing a plane tie and keep the order they were built in.
  std::vector<std::pair<float, uint32_t>> order(n);
  for (size_t i = 0; i < n; ++i) {
    // One corner is enough, as the normal is shared by the whole face and each point on its plane
    // gives the same distance. A plane 1.25 out gets the key 12500, and a face that looks back
    // towards the middle from its own side gets a negative one.
    const MeshVertex& v = vertices[i * 3];
    order[i] = {std::round(glm::dot(v.normal, v.position - mid) * 1e4f), static_cast<uint32_t>(i)};
  }
  // Stability matters because equal keys are common after rounding, and they must keep their build
  // order.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  // The triangles are copied into a new list, since moving them within vertices would overwrite
  // ones still to be read.
  std::vector<MeshVertex> sorted;
  sorted.reserve(vertices.size());
  for (const auto& o : order)
    sorted.insert(sorted.end(), vertices.begin() + o.second * 3,
                  vertices.begin() + o.second * 3 + 3);
  vertices = std::move(sorted);
}

namespace {
// A convex piece of a face: a triangle cut by a box's six planes has at most nine corners.
struct Piece {
  std::array<Vec3, 10> p;
  int n = 0;
  void add(const Vec3& v) { p[n++] = v; }
  // Adds up the cross products of a fan from the first corner and halves the length. This holds
  // for flat convex outlines, where the terms point the same way, and gives 0 for fewer than three
  // corners.
  float area() const {
    Vec3 a(0);
    for (int i = 2; i < n; ++i) a += glm::cross(p[i - 1] - p[0], p[i] - p[0]);
    return glm::length(a) * 0.5f;
  }
};
}  // namespace

// Removes the parts of faces that lie inside recorded boxes. Each triangle starts as one piece;
// each box that hides enough of it splits the pieces into parts outside, which are kept, and a
// part inside, which is dropped. Whatever remains is cut into triangles again. It uses up solids,
// so a second call would change nothing.
void MeshData::dropHidden() {
  // A face lying in a solid's own surface, or within a hair of it, stays: it may be the one seen.
  constexpr float kHair = 1e-4f;
  // A solid that hides only a small share of a face (a window on a long wall) is not worth the
  // pieces it would cut the face into.
  constexpr float kWorthCutting = 0.25f;
  // Every face is tried against every solid. A window grid's hundreds of boxes would take a
  // millisecond a building for next to nothing (a window hides too little of its wall to cut it),
  // so shapes with that many pairs are left as they are.
  if (solids.size() * vertices.size() / 3 > 50'000) {
    // The boxes are of no use after this pass, so they are cleared on this way out too. With plain
    // boxes the limit falls at 65 of them: 65 x 780 triangles is 50,700 pairs.
    solids = {};
    return;
  }
  // Boxes are shrunk by a hair on each side, so a face lying exactly in a box's surface, including
  // the box's own faces, counts as outside.
  std::vector<Solid> inner(solids.size());
  for (size_t i = 0; i < solids.size(); ++i)
    inner[i] = {solids[i].lo + kHair, solids[i].hi - kHair};
  solids = {};
  std::vector<MeshVertex> out;
  out.reserve(vertices.size());
  std::vector<Piece> pieces, kept;
  for (size_t t = 0; t + 2 < vertices.size(); t += 3) {
    const MeshVertex* v = &vertices[t];
    // The triangle's bounds give a cheap test that rules out most far-off boxes before the cutting
    // starts.
    const Vec3 tlo = glm::min(glm::min(v[0].position, v[1].position), v[2].position);
    const Vec3 thi = glm::max(glm::max(v[0].position, v[1].position), v[2].position);
    pieces.clear();
    pieces.emplace_back();
    for (int k = 0; k < 3; ++k) pieces[0].add(v[k].position);
    // The area of the whole triangle is the yardstick for each box below, even after earlier boxes
    // have cut some of it away.
    const float faceArea = pieces[0].area();
    bool cut = false;
    for (const Solid& s : inner) {
      // Touching bounds count as apart, so a face that only meets a box's plane is left alone.
      if (thi.x <= s.lo.x || thi.y <= s.lo.y || thi.z <= s.lo.z || tlo.x >= s.hi.x ||
          tlo.y >= s.hi.y || tlo.z >= s.hi.z)
        continue;
      // No flat piece of a box is larger than its longest side times its other sides' diagonal.
      Vec3 e = glm::min(thi, s.hi) - glm::max(tlo, s.lo);
      // The two swaps bring the longest side of the overlap into e.x. A window overlap of 1.2 x
      // 1.1 x 0 gives at most 1.32, so on a wall triangle of area 20, where 5 is needed, the box
      // is skipped without any cutting.
      if (e.x < e.y) std::swap(e.x, e.y);
      if (e.x < e.z) std::swap(e.x, e.z);
      if (e.x * std::sqrt(e.y * e.y + e.z * e.z) < kWorthCutting * faceArea) continue;
      // kept gathers the outcome for this one box only. It replaces pieces further down if the box
      // proves worth it and is otherwise thrown away.
      kept.clear();
      float hidden = 0;
      for (const Piece& piece : pieces) {
        // Peel off what lies beyond each of the box's six planes; what is left is inside it.
        const size_t before = kept.size();
        // rest is what might still be inside the box. Each plane cuts a slice off it, so the
        // slices never overlap and together with the final rest make up the piece.
        Piece rest = piece;
        for (int axis = 0; axis < 3 && rest.n >= 3; ++axis)
          for (int side = 0; side < 2 && rest.n >= 3; ++side) {
            const float at = side ? s.hi[axis] : s.lo[axis];
            // Positive means outside this side of the box, for the low and the high side alike.
            // With a high side at 2, a point at 3 gives 1 and a point at 1 gives -1; a point on
            // the plane gives 0 and counts as within.
            auto dist = [&](const Vec3& p) { return side ? p[axis] - at : at - p[axis]; };
            Piece beyond, within;
            for (int i = 0; i < rest.n; ++i) {
              const Vec3 &a = rest.p[i], &b = rest.p[(i + 1) % rest.n];
              const float da = dist(a), db = dist(b);
              (da > 0 ? beyond : within).add(a);
              if ((da > 0) != (db > 0)) {
                // The edge crosses the plane where the distance reaches zero: with da = 1 and db =
                // -3 that is a quarter of the way from a to b. The divisor can't be zero, as
                // exactly one of the two distances is positive.
                const Vec3 x = a + (b - a) * (da / (da - db));
                // Both sides get the same crossing point, so neighbouring pieces share that edge
                // without a gap.
                beyond.add(x);
                within.add(x);
              }
            }
            // Fewer than three corners means the plane passed the piece by or only touched it.
            if (beyond.n >= 3) kept.push_back(beyond);
            rest = within;
          }
        const float inside = rest.n < 3 ? 0 : rest.area();
        // The slices already stored for this piece are undone and the piece goes back whole;
        // otherwise a face that merely passes near a box would be split for no gain.
        if (inside < 1e-8f) {
          kept.resize(before);
          kept.push_back(piece);  // nothing of it inside after all: keep it whole
        } else {
          hidden += inside;
        }
      }
      // Judged box by box: ten boxes that each hide a tenth of a face leave it uncut, although
      // together they cover it.
      if (hidden < kWorthCutting * faceArea) continue;
      // The next box works only on what this one left. If nothing is left, pieces is empty, the
      // remaining boxes have nothing to cut and the face disappears.
      pieces.swap(kept);
      cut = true;
    }
    // An untouched face is copied with its original vertices rather than rebuilt from its piece.
    if (!cut) {
      out.insert(out.end(), v, v + 3);
      continue;
    }
    // Each convex piece becomes a fan from its first corner, so five corners give three triangles.
    // Slivers are skipped, and the pieces take over the normal and colour of the face they came
    // from, which keeps the shading even across cuts.
    for (const Piece& p : pieces)
      for (int i = 2; i < p.n; ++i) {
        Piece tri;
        for (const Vec3& q : {p.p[0], p.p[i - 1], p.p[i]}) tri.add(q);
        if (tri.area() < 1e-8f) continue;
        for (int k = 0; k < 3; ++k) out.push_back({tri.p[k], v[0].normal, v[0].color});
      }
  }
  vertices = std::move(out);
}

// ---------------- palette ----------------

Vec3 liveryColor(int style, int part) {
  // body, stripe, roof/accent for six trains: commuter red, express blue, heritage green,
  // cargo orange, metro silver, night-express purple.
  static const Vec3 kLiveries[6][3] = {
      {{0.82f, 0.18f, 0.16f}, {0.96f, 0.94f, 0.90f}, {0.35f, 0.35f, 0.38f}},
      {{0.15f, 0.38f, 0.72f}, {0.98f, 0.82f, 0.20f}, {0.80f, 0.82f, 0.85f}},
      {{0.13f, 0.42f, 0.27f}, {0.88f, 0.74f, 0.36f}, {0.22f, 0.22f, 0.22f}},
      {{0.93f, 0.52f, 0.12f}, {0.20f, 0.20f, 0.22f}, {0.45f, 0.45f, 0.47f}},
      {{0.74f, 0.76f, 0.80f}, {0.10f, 0.55f, 0.72f}, {0.55f, 0.57f, 0.60f}},
      {{0.38f, 0.20f, 0.52f}, {0.92f, 0.72f, 0.30f}, {0.18f, 0.16f, 0.22f}},
  };
  // Adding 6 before the second remainder brings negative styles into range, since % keeps the sign
  // in C++: -1 gives -1 + 6 = 5, the last livery.
  const int s = ((style % 6) + 6) % 6;
  return kLiveries[s][std::clamp(part, 0, 2)];
}

// ---------------- shapes ----------------
namespace {

// Windows, lamps and dashes repeat with a shape's size; a huge scale still gets a bounded count.
constexpr int kMaxRepeats = 4096;

// Builds a carriage, or with lead set a locomotive with a nose at +Z. The rail top is y = 0 and
// the length is centred on the origin. Only the body colour follows the tint; stripe and roof stay
// with the livery.
void trainCar(MeshData& m, const Vec3& sz, int style, bool lead, const Vec3& tint) {
  const float w = sz.x, h = sz.y, l = sz.z;
  const Vec3 body = pick(tint, liveryColor(style, 0)), stripe = liveryColor(style, 1),
             roof = liveryColor(style, 2);
  const float deck = 0.9f;  // body floor above the rail top
  // Bogies and wheels.
  for (float zs : {-1.0f, 1.0f}) {
    const float bz = zs * l * 0.32f;
    m.box(Vec3(0, 0.45f, bz), Vec3(w * 0.7f, 0.35f, 2.6f), kDark);
    for (float wz : {-0.8f, 0.8f})
      for (float wx : {-1.0f, 1.0f}) {
        // Each wheel is made upright around the origin and then laid on its side with its axle
        // along X. Radius and centre height are both 0.42, so it touches the rail top.
        MeshData wheel;
        wheel.cylinder(Vec3(0, -0.06f, 0), 0.42f, 0.42f, 0.12f, 8, Vec3(0.2f, 0.2f, 0.21f));
        m.append(wheel, glm::translate(glm::mat4(1), Vec3(wx * 0.72f, 0.42f, bz + wz)) *
                            glm::rotate(glm::mat4(1), kPi / 2, Vec3(0, 0, 1)));
      }
  }
  m.box(Vec3(0, deck - 0.12f, 0), Vec3(w * 0.92f, 0.25f, l * 0.98f), kDark);
  // The height left between floor and roof. A size of 3.8 gives 2.55; a height of 1.25 or less
  // would leave no body at all.
  const float bodyH = h - deck - 0.35f;
  // The nose is taken out of the total length instead of added to it. At length 20 it is 3 long,
  // the main body 17, and the body's centre moves to -1.5, so the body ends at 7 and the nose tip
  // at 10.
  const float noseLen = lead ? std::min(3.0f, l * 0.22f) : 0.0f;
  const float mainLen = l - noseLen;
  const float mz = -noseLen / 2;
  m.box(Vec3(0, deck + bodyH / 2, mz), Vec3(w, bodyH, mainLen), body);
  // Window band and stripe sit just proud of the body so they read at any distance.
  m.box(Vec3(0, deck + bodyH * 0.68f, mz), Vec3(w + 0.04f, bodyH * 0.26f, mainLen * 0.9f), kGlass);
  // Glass, stripe and doors stand out 0.02, 0.025 and 0.03 from the side. The steps differ so that
  // overlapping parts don't share a plane and flicker.
  m.box(Vec3(0, deck + bodyH * 0.30f, mz), Vec3(w + 0.05f, bodyH * 0.10f, mainLen * 0.995f),
        stripe);
  // Doors.
  for (float dz : {-0.3f, 0.3f})
    m.box(Vec3(0, deck + bodyH * 0.45f, mz + dz * mainLen), Vec3(w + 0.06f, bodyH * 0.8f, 1.2f),
          shade(body, 0.8f));
  // Roof.
  m.box(Vec3(0, deck + bodyH + 0.12f, mz), Vec3(w * 0.86f, 0.25f, mainLen * 0.97f), roof);
  const int nose = style % 3;
  if (lead) {
    const float z0 = mainLen / 2 + mz, z1 = l / 2;
    const float y0 = deck, y1 = deck + bodyH, hw = w / 2;
    // Three nose families: slanted, rounded bull-nose and a blunt cab with a visor.
    const float tip = nose == 0 ? 0.35f : nose == 1 ? 0.55f : 0.9f;
    // Top of the upright front face; the windscreen slopes from here back to the roof edge. With
    // tip 0.35 most of the height is slope, with 0.9 the front is nearly flat.
    const float yt = y0 + bodyH * tip;
    // a to d are the corners where the nose joins the body, e to hh those of the narrower front.
    // The quads below are wound so that they face outward.
    const Vec3 a(-hw, y0, z0), b(hw, y0, z0), c(hw, y1, z0), d(-hw, y1, z0);
    const Vec3 e(-hw * 0.9f, y0, z1), f(hw * 0.9f, y0, z1), g(hw * 0.8f, yt, z1),
        hh(-hw * 0.8f, yt, z1);
    m.quad(e, f, g, hh, shade(body, 0.95f));  // front face
    m.quad(hh, g, c, d, kGlass);              // windscreen slope
    m.quad(b, c, g, f, shade(body, 0.9f));    // right
    m.quad(a, e, hh, d, shade(body, 0.9f));   // left
    m.quad(a, b, f, e, kDark);                // under
    m.box(Vec3(0, y0 + bodyH * 0.30f, (z0 + z1) / 2), Vec3(w * 0.96f, bodyH * 0.1f, noseLen * 0.9f),
          stripe);
    for (float lx : {-0.8f, 0.8f})
      m.box(Vec3(lx * hw, y0 + 0.35f, z1 + 0.02f), Vec3(0.35f, 0.22f, 0.08f),
            Vec3(1.0f, 0.95f, 0.7f));
    // Electric trains carry a pantograph, diesels an exhaust stack.
    if (style % 2 == 0) {
      m.box(Vec3(0, y1 + 0.45f, mz + mainLen * 0.25f), Vec3(0.08f, 0.6f, 1.6f), kDark);
      m.box(Vec3(0, y1 + 0.78f, mz + mainLen * 0.25f), Vec3(1.6f, 0.06f, 0.3f), kDark);
    } else {
      m.cylinder(Vec3(0, y1 + 0.2f, mz + mainLen * 0.2f), 0.25f, 0.2f, 0.5f, 6, kDark);
    }
  }
}

// Shares the layout of trainCar, with y = 0 at the rail top and the length along Z, but the load
// above the frame depends on the style.
void wagon(MeshData& m, const Vec3& sz, int style, const Vec3& tint) {
  const float w = sz.x, h = sz.y, l = sz.z;
  for (float zs : {-1.0f, 1.0f}) {
    m.box(Vec3(0, 0.45f, zs * l * 0.33f), Vec3(w * 0.7f, 0.35f, 2.4f), kDark);
    for (float wz : {-0.75f, 0.75f})
      m.cylinderZ(Vec3(0, 0.42f, zs * l * 0.33f + wz), 0.4f, 0.1f, 6, Vec3(0.2f, 0.2f, 0.21f));
  }
  m.box(Vec3(0, 0.85f, 0), Vec3(w * 0.95f, 0.2f, l), kDark);
  // Wraps negative styles too, so each style gives one of the three loads: 0, 3 and -3 are all
  // hoppers.
  const int kind = ((style % 3) + 3) % 3;
  const Vec3 body = pick(tint, kind == 0   ? Vec3(0.55f, 0.30f, 0.20f)
                               : kind == 1 ? Vec3(0.20f, 0.45f, 0.65f)
                                           : Vec3(0.85f, 0.85f, 0.82f));
  if (kind == 0) {  // open hopper with coal
    // The loads start at 0.95, the top of the frame. The hopper fills only 0.7 of the height above
    // it, and the coal box is centred on its rim so that half of it shows.
    m.box(Vec3(0, 0.95f + (h - 1) * 0.35f, 0), Vec3(w, (h - 1) * 0.7f, l * 0.96f), body);
    m.box(Vec3(0, 0.95f + (h - 1) * 0.7f, 0), Vec3(w * 0.9f, 0.15f, l * 0.9f),
          Vec3(0.12f, 0.12f, 0.12f));
  } else if (kind == 1) {  // container
    // Seven ribs stand 0.025 out from the container's sides and end slightly below its top, so
    // their faces don't coincide with the container's.
    m.box(Vec3(0, 0.95f + (h - 1) / 2, 0), Vec3(w, h - 1, l * 0.95f), body);
    for (int i = -3; i <= 3; ++i)
      m.box(Vec3(0, 0.95f + (h - 1) / 2, i * l * 0.13f), Vec3(w + 0.05f, h - 1.05f, 0.12f),
            shade(body, 0.8f));
  } else {  // tank
    // The smaller of width and height sets the tank's diameter, so it fits within both.
    m.cylinderZ(Vec3(0, 0.95f + (h - 1) / 2, 0), std::min(w, h - 1) / 2, l * 0.92f, 10, body);
  }
}

void person(MeshData& m, const Vec3& sz, int style, int seed, bool seated, const Vec3& tint) {
  // Measurements are written for a figure 1.8 tall, and only sz.y scales them; width and depth are
  // ignored. The standing head ends at 1.65 + 0.15 = 1.8.
  const float s = sz.y / 1.8f;
  static const Vec3 kShirts[] = {{0.20f, 0.35f, 0.70f}, {0.80f, 0.25f, 0.20f},
                                 {0.25f, 0.55f, 0.30f}, {0.90f, 0.70f, 0.20f},
                                 {0.50f, 0.30f, 0.60f}, {0.90f, 0.90f, 0.88f}};
  const Vec3 shirt = pick(tint, kShirts[((style + seed) % 6 + 6) % 6]);
  const Vec3 trousers(0.18f, 0.20f, 0.28f);
  // The seated figure uses the same scale, so it is shorter than sz.y: the cap ends at 1.42 for a
  // size of 1.8.
  if (seated) {
    m.box(Vec3(0, 0.45f * s, 0.15f * s), Vec3(0.4f * s, 0.15f * s, 0.5f * s), trousers);
    m.box(Vec3(0, 0.22f * s, 0.38f * s), Vec3(0.36f * s, 0.45f * s, 0.14f * s), trousers);
    m.box(Vec3(0, 0.82f * s, 0), Vec3(0.46f * s, 0.6f * s, 0.26f * s), shirt);
    m.sphere(Vec3(0, 1.25f * s, 0), 0.14f * s, kSkin, 3, 6);
    m.box(Vec3(0, 1.38f * s, 0.03f * s), Vec3(0.3f * s, 0.08f * s, 0.34f * s),
          Vec3(0.15f, 0.18f, 0.35f));
    return;
  }
  for (float x : {-0.1f, 0.1f})
    m.box(Vec3(x * s, 0.45f * s, 0), Vec3(0.16f * s, 0.9f * s, 0.2f * s), trousers);
  m.box(Vec3(0, 1.2f * s, 0), Vec3(0.46f * s, 0.62f * s, 0.26f * s), shirt);
  for (float x : {-0.3f, 0.3f})
    m.box(Vec3(x * s, 1.15f * s, 0), Vec3(0.12f * s, 0.6f * s, 0.14f * s), shirt);
  m.sphere(Vec3(0, 1.65f * s, 0), 0.15f * s, kSkin, 3, 6);
}

void tree(MeshData& m, const Vec3& sz, bool pine, int seed, const Vec3& tint) {
  // Heights vary from 0.85 to 1.15 of the size asked for. Each use of hash01 has its own salt, so
  // height and shade don't rise and fall together.
  const float h = sz.y * (0.85f + 0.3f * hash01(seed, 1));
  const float r = sz.x * 0.5f;
  // Built without caps to save triangles, as the foot stands on the ground and the upper end is
  // meant to be covered by the crown.
  m.cylinder(Vec3(0), r * 0.12f, r * 0.09f, h * 0.35f, 5, kTrunk, false);
  if (pine) {
    const Vec3 c = pick(tint, shade(kPine, 0.9f + 0.2f * hash01(seed, 2)));
    // The cones overlap, from 0.2 to 0.7, 0.45 to 0.87 and 0.68 to 1.0 of the height, so no gap
    // shows between tiers. Their zero top radius makes cylinder build pointed tips.
    m.cylinder(Vec3(0, h * 0.2f, 0), r, 0, h * 0.5f, 7, c);
    m.cylinder(Vec3(0, h * 0.45f, 0), r * 0.75f, 0, h * 0.42f, 7, shade(c, 1.08f));
    m.cylinder(Vec3(0, h * 0.68f, 0), r * 0.5f, 0, h * 0.32f, 7, shade(c, 1.15f));
  } else {
    const Vec3 c = pick(tint, shade(kLeaf, 0.85f + 0.3f * hash01(seed, 3)));
    m.sphere(Vec3(0, h * 0.62f, 0), r * 0.85f, c, 4, 7);
    m.sphere(Vec3(r * 0.35f, h * 0.78f, r * 0.2f), r * 0.55f, shade(c, 1.1f), 3, 6);
  }
}

void building(MeshData& m, const Vec3& sz, int style, int seed, bool house, const Vec3& tint) {
  static const Vec3 kWalls[] = {{0.92f, 0.86f, 0.74f}, {0.78f, 0.52f, 0.40f},
                                {0.85f, 0.85f, 0.82f}, {0.62f, 0.70f, 0.78f},
                                {0.90f, 0.78f, 0.55f}, {0.70f, 0.62f, 0.55f}};
  const Vec3 wall = pick(tint, kWalls[((style + seed) % 6 + 6) % 6]);
  // A house keeps 0.62 of its height for the walls and the rest for the roof; other buildings use
  // it all and get a slab on top.
  const float wallH = house ? sz.y * 0.62f : sz.y;
  m.box(Vec3(0, wallH / 2, 0), Vec3(sz.x, wallH, sz.z), wall);
  if (house) {
    const Vec3 roofC = (seed % 2) ? Vec3(0.70f, 0.30f, 0.22f) : Vec3(0.35f, 0.36f, 0.42f);
    // The roof reaches 0.2 beyond the walls, while the gable triangles below stay in the wall
    // planes. The ridge runs along Z at x = 0.
    const float hx = sz.x / 2 + 0.2f, hz = sz.z / 2 + 0.2f, y0 = wallH, y1 = sz.y;
    m.quad(Vec3(-hx, y0, -hz), Vec3(-hx, y0, hz), Vec3(0, y1, hz), Vec3(0, y1, -hz), roofC);
    m.quad(Vec3(hx, y0, -hz), Vec3(0, y1, -hz), Vec3(0, y1, hz), Vec3(hx, y0, hz),
           shade(roofC, 0.85f));
    m.tri(Vec3(-sz.x / 2, y0, sz.z / 2), Vec3(sz.x / 2, y0, sz.z / 2), Vec3(0, y1, sz.z / 2), wall);
    m.tri(Vec3(-sz.x / 2, y0, -sz.z / 2), Vec3(0, y1, -sz.z / 2), Vec3(sz.x / 2, y0, -sz.z / 2),
          wall);
    m.box(Vec3(0, 1.0f, sz.z / 2 + 0.02f), Vec3(0.9f, 2.0f, 0.06f), Vec3(0.40f, 0.28f, 0.20f));
  } else {
    m.box(Vec3(0, sz.y + 0.1f, 0), Vec3(sz.x * 1.02f, 0.2f, sz.z * 1.02f), shade(wall, 0.7f));
  }
  // Window grid on the front and the sides.
  const int floors = saturatingInt(wallH / 3.0f, 1, kMaxRepeats);
  // At least one column, however narrow the wall. A width of 10 gives four, centred at -3.75,
  // -1.25, 1.25 and 3.75.
  const int cols = saturatingInt(sz.x / 2.5f, 1, kMaxRepeats);
  for (int f = 0; f < floors; ++f)
    for (int c = 0; c < cols; ++c) {
      // Keeps windows out of the door's place: with five columns, column 2 is at x = 0. The bay
      // stays empty on the back wall as well, because both windows are made below this test.
      if (house && f == 0 && c == cols / 2) continue;
      const float x = -sz.x / 2 + (c + 0.5f) * sz.x / cols, y = (f + 0.55f) * wallH / floors;
      // The pane reaches from 0.01 inside the wall to 0.05 outside it, so it doesn't share the
      // wall's plane. On narrow bays it shrinks to half the bay, which keeps neighbours apart.
      m.box(Vec3(x, y, sz.z / 2 + 0.02f), Vec3(std::min(1.2f, sz.x / cols * 0.5f), 1.1f, 0.06f),
            kGlass);
      m.box(Vec3(x, y, -sz.z / 2 - 0.02f), Vec3(std::min(1.2f, sz.x / cols * 0.5f), 1.1f, 0.06f),
            kGlass);
    }
}

void station(MeshData& m, const Vec3& sz, const Vec3& tint) {
  const Vec3 wall = pick(tint, Vec3(0.90f, 0.82f, 0.66f));
  const float wallH = sz.y * 0.55f;
  // The walls take up only 0.6 of the depth; the rest of the room is for the canopy on the +Z
  // side.
  m.box(Vec3(0, wallH / 2, 0), Vec3(sz.x, wallH, sz.z * 0.6f), wall);
  const float hx = sz.x / 2 + 0.4f, hz = sz.z * 0.3f + 0.4f;
  const Vec3 roof(0.62f, 0.24f, 0.20f);
  // Two slopes rise to a flat top at 0.8 of the height that spans the middle 0.3 of the roof, and
  // the two wall-coloured quads further down close the ends.
  m.quad(Vec3(-hx, wallH, -hz), Vec3(-hx, wallH, hz), Vec3(-hx * 0.3f, sz.y * 0.8f, hz),
         Vec3(-hx * 0.3f, sz.y * 0.8f, -hz), roof);
  m.quad(Vec3(hx, wallH, -hz), Vec3(hx * 0.3f, sz.y * 0.8f, -hz), Vec3(hx * 0.3f, sz.y * 0.8f, hz),
         Vec3(hx, wallH, hz), shade(roof, 0.85f));
  m.quad(Vec3(-hx * 0.3f, sz.y * 0.8f, -hz), Vec3(-hx * 0.3f, sz.y * 0.8f, hz),
         Vec3(hx * 0.3f, sz.y * 0.8f, hz), Vec3(hx * 0.3f, sz.y * 0.8f, -hz), shade(roof, 1.05f));
  m.quad(Vec3(-hx, wallH, hz), Vec3(hx, wallH, hz), Vec3(hx * 0.3f, sz.y * 0.8f, hz),
         Vec3(-hx * 0.3f, sz.y * 0.8f, hz), shade(wall, 0.9f));
  m.quad(Vec3(-hx, wallH, -hz), Vec3(-hx * 0.3f, sz.y * 0.8f, -hz),
         Vec3(hx * 0.3f, sz.y * 0.8f, -hz), Vec3(hx, wallH, -hz), shade(wall, 0.9f));
  // Clock tower and the canopy over the platform side (+Z).
  m.box(Vec3(sz.x * 0.3f, sz.y * 0.5f, 0), Vec3(2.2f, sz.y, 2.2f), shade(wall, 0.95f));
  m.box(Vec3(sz.x * 0.3f, sz.y * 0.85f, 1.12f), Vec3(1.2f, 1.2f, 0.05f), kWhite);
  m.box(Vec3(sz.x * 0.3f, sz.y + 0.3f, 0), Vec3(2.6f, 0.6f, 2.6f), roof);
  // Half the depth, so the canopy, 0.4 of the depth deep, starts at the wall at 0.3 and ends at
  // 0.7. It therefore reaches past the nominal half size on the platform side.
  const float cz = sz.z * 0.3f + sz.z * 0.2f;
  m.box(Vec3(0, wallH * 0.95f, cz), Vec3(sz.x * 0.95f, 0.18f, sz.z * 0.4f),
        Vec3(0.30f, 0.42f, 0.40f));
  // Five posts from -0.45 to 0.45 of the width, set near the canopy's outer edge.
  for (int i = 0; i < 5; ++i)
    m.box(Vec3(-sz.x * 0.45f + i * sz.x * 0.225f, wallH * 0.47f, cz + sz.z * 0.15f),
          Vec3(0.2f, wallH * 0.95f, 0.2f), kDark);
  for (int i = 0; i < 4; ++i) {
    const float x = -sz.x * 0.4f + i * sz.x * 0.22f;
    m.box(Vec3(x, wallH * 0.45f, sz.z * 0.3f + 0.03f), Vec3(1.4f, 2.0f, 0.06f), kGlass);
  }
  m.box(Vec3(-sz.x * 0.1f, wallH * 0.82f, sz.z * 0.3f + 0.05f), Vec3(sz.x * 0.4f, 0.7f, 0.08f),
        Vec3(0.10f, 0.30f, 0.55f));
}

void tunnel(MeshData& m, const Vec3& sz, const Vec3& tint) {
  const float w = sz.x, h = sz.y, l = sz.z;
  // The opening takes 0.6 of the width and 0.75 of the height but at most 6.5 each way. A portal
  // 10 wide and 8 high gets an opening of 6 by 6 and pillars 2 wide.
  const float ow = std::min(w * 0.6f, 6.5f), oh = std::min(h * 0.75f, 6.5f);
  const Vec3 stone = pick(tint, Vec3(0.60f, 0.56f, 0.50f));
  const float pw = (w - ow) / 2;
  // Portal: two pillars and a lintel with a cornice.
  m.box(Vec3(-(ow / 2 + pw / 2), h / 2, 0), Vec3(pw, h, 1.2f), stone);
  m.box(Vec3(ow / 2 + pw / 2, h / 2, 0), Vec3(pw, h, 1.2f), stone);
  m.box(Vec3(0, (oh + h) / 2, 0), Vec3(ow, h - oh, 1.2f), stone);
  m.box(Vec3(0, h + 0.2f, 0), Vec3(w + 0.4f, 0.4f, 1.5f), shade(stone, 0.85f));
  // Inside: lit concrete and a row of lamps on each wall, facing in. Walls nearly black made
  // the picture nearly black for the whole tunnel.
  const Vec3 in(0.46f, 0.44f, 0.40f);
  // The tube begins at the back of the portal and runs to z = l, so the origin is at the entrance,
  // not at the middle of the length.
  const float x = ow / 2, z0 = 0.6f, z1 = l;
  // These quads are wound to face into the tube, the reverse of a box's faces.
  m.quad(Vec3(-x, 0, z0), Vec3(-x, oh, z0), Vec3(-x, oh, z1), Vec3(-x, 0, z1), in);
  m.quad(Vec3(x, 0, z0), Vec3(x, 0, z1), Vec3(x, oh, z1), Vec3(x, oh, z0), in);
  m.quad(Vec3(-x, oh, z0), Vec3(x, oh, z0), Vec3(x, oh, z1), Vec3(-x, oh, z1), shade(in, 0.8f));
  const Vec3 lamp(1.0f, 0.92f, 0.62f);
  // About one lamp pair per 8 units, each centred in its share of the length: a tube of 40 gets
  // five, the first 4 units behind z0.
  const int lamps = saturatingInt((z1 - z0) / 8, 1, kMaxRepeats);
  for (int i = 0; i < lamps; ++i) {
    const float z = z0 + (i + 0.5f) * (z1 - z0) / lamps;
    m.box(Vec3(-x + 0.08f, oh * 0.8f, z), Vec3(0.16f, 0.25f, 1.6f), lamp);
    m.box(Vec3(x - 0.08f, oh * 0.8f, z), Vec3(0.16f, 0.25f, 1.6f), lamp);
  }
  // The hill the tube runs through.
  const Vec3 hill = Vec3(0.40f, 0.56f, 0.30f);
  // The hill spreads 6 past the portal on each side and rises 1.5 above it, with a flat top 0.6 of
  // the width wide.
  const float hw = w / 2 + 6, top = h + 1.5f;
  m.quad(Vec3(-hw, 0, z0), Vec3(-hw, 0, z1), Vec3(-w * 0.3f, top, z1), Vec3(-w * 0.3f, top, z0),
         hill);
  m.quad(Vec3(hw, 0, z0), Vec3(w * 0.3f, top, z0), Vec3(w * 0.3f, top, z1), Vec3(hw, 0, z1),
         shade(hill, 0.9f));
  m.quad(Vec3(-w * 0.3f, top, z0), Vec3(-w * 0.3f, top, z1), Vec3(w * 0.3f, top, z1),
         Vec3(w * 0.3f, top, z0), shade(hill, 1.08f));
  // This face and the two after it fill the front of the hill around the portal, so that the
  // slopes don't end in an open edge.
  m.quad(Vec3(-hw, 0, z0), Vec3(-w * 0.3f, top, z0), Vec3(-w / 2, h, z0), Vec3(-w / 2, 0, z0),
         shade(hill, 0.95f));
  m.quad(Vec3(hw, 0, z0), Vec3(w / 2, 0, z0), Vec3(w / 2, h, z0), Vec3(w * 0.3f, top, z0),
         shade(hill, 0.95f));
  m.quad(Vec3(-w * 0.3f, top, z0), Vec3(w * 0.3f, top, z0), Vec3(w / 2, h, z0), Vec3(-w / 2, h, z0),
         shade(hill, 0.95f));
}

void barrier(MeshData& m, const Vec3& sz) {
  const float len = sz.x;
  m.box(Vec3(0, 0.6f, 0), Vec3(0.3f, 1.2f, 0.3f), kDark);
  m.box(Vec3(-0.25f, 0.9f, 0), Vec3(0.5f, 0.5f, 0.4f), Vec3(0.9f, 0.9f, 0.88f));
  // The arm starts at the post and extends along +X, so the origin is its pivot. Two stripes is
  // the least, so that both colours appear; a length of 6 gets ten stripes, the first one red.
  const int n = saturatingInt(len / 0.6f, 2, kMaxRepeats);
  for (int i = 0; i < n; ++i)
    m.box(Vec3((i + 0.5f) * len / n, 1.0f, 0), Vec3(len / n, 0.12f, 0.08f), i % 2 ? kWhite : kRed);
}

void crossing(MeshData& m, const Vec3& sz, int style) {
  // The road runs along X across a track running along Z.
  m.box(Vec3(0, -0.02f, 0), Vec3(sz.x, 0.06f, sz.z), kAsphalt);
  // The white edge lines reach up to 0.03 while the road surface lies at 0.01, which keeps them
  // from flickering.
  for (float z : {-sz.z / 2 + 0.15f, sz.z / 2 - 0.15f})
    m.box(Vec3(0, 0.02f, z), Vec3(sz.x, 0.02f, 0.2f), kWhite);
  for (float side : {-1.0f, 1.0f}) {
    // The two signs stand at diagonally opposite corners, because x follows side and z goes
    // against it.
    const float px = side * 3.2f, pz = -side * (sz.z / 2 + 0.4f);
    m.cylinder(Vec3(px, 0, pz), 0.08f, 0.08f, 2.6f, 6, kWhite);
    m.box(Vec3(px, 2.4f, pz), Vec3(1.2f, 0.15f, 0.05f), kRed, 35);
    m.box(Vec3(px, 2.4f, pz), Vec3(1.2f, 0.15f, 0.05f), kRed, -35);
    m.box(Vec3(px, 1.8f, pz), Vec3(0.6f, 0.3f, 0.2f), kDark);
    if (style == 0) {
      MeshData b;
      barrier(b, Vec3(sz.z * 0.9f, 1, 1));
      m.append(b, glm::translate(glm::mat4(1), Vec3(side * 4.0f, 0, pz)) *
                      glm::rotate(glm::mat4(1), side * kPi / 2, Vec3(0, 1, 0)));
    }
  }
}

void roadcar(MeshData& m, const Vec3& sz, int seed, const Vec3& tint) {
  static const Vec3 kPaint[] = {{0.85f, 0.15f, 0.15f}, {0.15f, 0.35f, 0.75f},
                                {0.95f, 0.95f, 0.95f}, {0.95f, 0.75f, 0.15f},
                                {0.25f, 0.25f, 0.28f}, {0.30f, 0.60f, 0.35f}};
  // buildShape passes seed + style, so either one changes the paint, and negative sums wrap into
  // the table.
  const Vec3 paint = pick(tint, kPaint[(seed % 6 + 6) % 6]);
  const float w = sz.x, h = sz.y, l = sz.z;
  // Heights are shares of h so that the car keeps its proportions. The wheels have radius 0.2 h
  // and the same centre height, so they stand on y = 0.
  m.box(Vec3(0, h * 0.38f, 0), Vec3(w, h * 0.4f, l), paint);
  m.box(Vec3(0, h * 0.75f, -l * 0.05f), Vec3(w * 0.85f, h * 0.36f, l * 0.5f), kGlass);
  m.box(Vec3(0, h * 0.94f, -l * 0.05f), Vec3(w * 0.8f, h * 0.04f, l * 0.45f), paint);
  for (float x : {-w / 2, w / 2})
    for (float z : {-l * 0.32f, l * 0.32f}) {
      MeshData wh;
      wh.cylinder(Vec3(0, -0.1f, 0), h * 0.2f, h * 0.2f, 0.2f, 8, kDark);
      m.append(wh, glm::translate(glm::mat4(1), Vec3(x, h * 0.2f, z)) *
                       glm::rotate(glm::mat4(1), kPi / 2, Vec3(0, 0, 1)));
    }
  for (float x : {-w * 0.35f, w * 0.35f})
    m.box(Vec3(x, h * 0.45f, l / 2 + 0.02f), Vec3(0.3f, 0.15f, 0.05f), Vec3(1, 0.95f, 0.7f));
}

void helicopter(MeshData& m, const Vec3& sz, int style, const Vec3& tint) {
  // The parts are measured for a machine 10 long, and the length alone sets the scale; sz.x and
  // sz.y have no effect.
  const float s = sz.z / 10.0f;
  const Vec3 paint = pick(tint, Vec3(0.90f, 0.55f, 0.10f));
  m.sphere(Vec3(0, 1.4f * s, 1.0f * s), 1.4f * s, paint, 4, 8);
  m.sphere(Vec3(0, 1.6f * s, 2.0f * s), 0.9f * s, kGlass, 3, 6);
  m.box(Vec3(0, 1.6f * s, -2.8f * s), Vec3(0.4f * s, 0.4f * s, 5.0f * s), paint);
  m.box(Vec3(0, 2.2f * s, -5.2f * s), Vec3(0.1f * s, 1.4f * s, 0.8f * s), paint);
  m.box(Vec3(0, 2.95f * s, 0.5f * s), Vec3(0.3f * s, 0.3f * s, 0.3f * s), kDark);
  // Style 1 leaves the blades off for a turning "rotor" of its own at (0, 3.1, 0.5) x scale.
  if (style != 1) {
    m.box(Vec3(0, 3.1f * s, 0.5f * s), Vec3(10.0f * s, 0.05f * s, 0.35f * s), kDark);
    m.box(Vec3(0, 3.1f * s, 0.5f * s), Vec3(0.35f * s, 0.05f * s, 10.0f * s), kDark);
  }
  for (float x : {-1.0f, 1.0f})
    m.box(Vec3(x * 0.9f * s, 0.1f * s, 1.0f * s), Vec3(0.12f * s, 0.12f * s, 3.2f * s), kDark);
}

// Blades about a hub, lying flat and reaching size.x / 2 from it; style + 2 blades.
void rotor(MeshData& m, const Vec3& sz, int style) {
  // Styles 0, 1 and 2 give two, three and four blades, and style 3 starts again at two.
  const int blades = 2 + style % 3;
  const float r = sz.x / 2, chord = std::max(0.05f, sz.z), thick = std::max(0.02f, sz.y);
  m.box(Vec3(0, 0, 0), Vec3(chord * 1.2f, thick * 3, chord * 1.2f), kDark);
  for (int b = 0; b < blades; ++b) {
    // Each blade is a box of length r centred r / 2 from the hub, so its inner end is at the hub
    // and its outer end at r. The same angle serves for the position and for box's yaw because
    // both measure from +Z towards +X.
    const float yaw = 360.0f * b / blades, a = glm::radians(yaw);
    m.box(Vec3(std::sin(a) * r / 2, 0, std::cos(a) * r / 2), Vec3(chord, thick, r), kDark, yaw);
  }
}

// A lightning bolt: a jagged stroke from the cloud (top) to the ground with one fork, as flat
// ribbons seen from both sides.
void bolt(MeshData& m, const Vec3& sz, int seed, const Vec3& tint) {
  const Vec3 c = pick(tint, Vec3(0.85f, 0.90f, 1.0f));
  const float w = std::max(0.2f, sz.z);
  // Draws one jagged line downward from a point and returns where it ended, so the caller can go
  // on from there. Each step drops by an equal amount and shifts sideways by up to half of spread
  // either way.
  auto stroke = [&](Vec3 from, float drop, float spread, int steps, int salt) {
    for (int i = 0; i < steps; ++i) {
      const Vec3 to = from + Vec3((hash01(seed, salt + i) - 0.5f) * spread, -drop / steps, 0);
      // side is d turned a quarter in the XY plane, so the ribbon keeps its width whichever way
      // the step leans.
      const Vec3 d = glm::normalize(to - from), side = Vec3(-d.y, d.x, 0) * (w / 2);
      // The same ribbon is added twice with opposite windings, because a single face has only one
      // front.
      m.quad(from - side, to - side, to + side, from + side, c);
      m.quad(from + side, to + side, to - side, from - side, c);
      from = to;
    }
    return from;
  };
  const Vec3 top(0, sz.y, 0);
  const int steps = 9;
  Vec3 p = top;
  for (int i = 0; i < steps; ++i) {
    // One step at a time, so the fork can leave from a point on the way. The salts 0 to 56 here
    // and 100 to 103 in the fork don't meet, so the two take different shapes.
    const Vec3 next = stroke(p, sz.y / steps, sz.x, 1, i * 7);
    // The fork leaves after four of nine steps, at 5/9 of the height, and drops 0.35 of it, ending
    // at about 0.21. Its end point is ignored, so the main stroke continues from next.
    if (i == 3) stroke(next, sz.y * 0.35f, sz.x * 0.8f, 4, 100);
    p = next;
  }
}
}  // namespace

// Turns a shape name into a finished mesh, deterministic for the same arguments. An unknown name
// gives a plain box instead of an error. White selects the default colour in shapes that go
// through pick; the plain cylinder, sphere and box use the given colour as it is, and some shapes
// ignore it.
MeshData buildShape(const std::string& shape, const Vec3& size, const Vec3& color, int style,
                    int seed) {
  MeshData m;
  // Zero and negative sizes are raised to 0.01, because they would give faces without area or
  // boxes turned inside out.
  const Vec3 s = glm::max(size, Vec3(0.01f));
  if (shape == "cylinder") {
    m.cylinder(Vec3(0), s.x / 2, s.x / 2, s.y, 10, color);
  } else if (shape == "sphere") {
    m.sphere(Vec3(0, s.y / 2, 0), s.y / 2, color, 5, 8);
  } else if (shape == "ground") {
    // A field in gently varying patches reads as terrain rather than a flat sheet.
    const Vec3 base = pick(color, kGrass);
    // Patches are about 25 units wide up to 24 a side: 200 units gives 8 x 8, while 2000 gives 24
    // x 24 larger ones.
    const int n = saturatingInt(std::max(s.x, s.z) / 25.0f, 1, 24);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const float x0 = -s.x / 2 + s.x * i / n, x1 = -s.x / 2 + s.x * (i + 1) / n;
        const float z0 = -s.z / 2 + s.z * j / n, z1 = -s.z / 2 + s.z * (j + 1) / n;
        // Multiplying i by 131 keeps patch (i, j) from sharing its inputs with its neighbours in
        // the next row, and the shade stays between 0.93 and 1.05.
        const Vec3 c = shade(base, 0.93f + 0.12f * hash01(seed + i * 131, j));
        m.quad(Vec3(x0, 0, z0), Vec3(x0, 0, z1), Vec3(x1, 0, z1), Vec3(x1, 0, z0), c);
      }
  } else if (shape == "platform") {
    const Vec3 c = pick(color, kConcrete);
    m.box(Vec3(0, s.y / 2, 0), s, shade(c, 0.9f));
    // The slab lies on top of the body, so the surface to stand on is at s.y + 0.06, not at s.y,
    // and the yellow lines lie on that.
    m.box(Vec3(0, s.y + 0.03f, 0), Vec3(s.x, 0.06f, s.z), c);
    for (float x : {-s.x / 2 + 0.3f, s.x / 2 - 0.3f})
      m.box(Vec3(x, s.y + 0.07f, 0), Vec3(0.25f, 0.02f, s.z), kYellow);
    // One lamp per 15 units, each with a bench 2.5 further along: a length of 60 puts the lamps at
    // -22.5, -7.5, 7.5 and 22.5.
    const int lamps = saturatingInt(s.z / 15, 1, kMaxRepeats);
    for (int i = 0; i < lamps; ++i) {
      const float z = -s.z / 2 + (i + 0.5f) * s.z / lamps;
      m.cylinder(Vec3(0, s.y, z), 0.07f, 0.07f, 3.2f, 5, kDark);
      m.box(Vec3(0, s.y + 3.2f, z), Vec3(0.5f, 0.15f, 0.3f), Vec3(0.95f, 0.92f, 0.75f));
      m.box(Vec3(0, s.y + 0.45f, z + 2.5f), Vec3(0.5f, 0.45f, 1.8f), Vec3(0.35f, 0.25f, 0.18f));
    }
  } else if (shape == "station") {
    station(m, s, color);
  } else if (shape == "tunnel") {
    tunnel(m, s, color);
  } else if (shape == "crossing") {
    crossing(m, s, style);
  } else if (shape == "barrier") {
    barrier(m, s);
  } else if (shape == "road") {
    const Vec3 c = pick(color, kAsphalt);
    m.box(Vec3(0, 0.02f, 0), Vec3(s.x, 0.04f, s.z), c);
    // A road of 60 gets ten dashes, each 2.5 long with a gap of 3.5. They rest exactly on the
    // road's top at 0.04.
    const int dashes = saturatingInt(s.z / 6, 1, kMaxRepeats);
    for (int i = 0; i < dashes; ++i)
      m.box(Vec3(0, 0.045f, -s.z / 2 + (i + 0.5f) * s.z / dashes), Vec3(0.15f, 0.01f, 2.5f),
            kWhite);
  } else if (shape == "tree") {
    tree(m, s, style % 2 == 1, seed, color);
  } else if (shape == "pine") {
    tree(m, s, true, seed, color);
  } else if (shape == "building") {
    building(m, s, style, seed, false, color);
  } else if (shape == "house") {
    building(m, s, style, seed, true, color);
  } else if (shape == "rock") {
    const Vec3 c = pick(color, kRock);
    // The balls reach below y = 0, so the rock looks sunk into the ground on uneven terrain too.
    m.sphere(Vec3(0, s.y * 0.35f, 0), s.y * 0.6f, c, 3, 5);
    m.sphere(Vec3(s.x * 0.25f, s.y * 0.25f, s.z * 0.1f), s.y * 0.4f, shade(c, 0.9f), 2, 5);
  } else if (shape == "hill") {
    const Vec3 c = pick(color, shade(kGrass, 0.9f));
    m.cylinder(Vec3(0), s.x / 2, s.x * 0.12f, s.y, 7, c);
  } else if (shape == "car" || shape == "locomotive") {
    trainCar(m, s, style, shape == "locomotive", color);
  } else if (shape == "wagon") {
    wagon(m, s, style, color);
  } else if (shape == "roadcar") {
    roadcar(m, s, seed + style, color);
  } else if (shape == "helicopter") {
    helicopter(m, s, style, color);
  } else if (shape == "signal") {
    m.cylinder(Vec3(0), 0.1f, 0.1f, s.y * 0.8f, 6, kDark);
    m.box(Vec3(0, s.y * 0.85f, 0), Vec3(0.5f, s.y * 0.3f, 0.3f), Vec3(0.1f, 0.1f, 0.1f));
    const Vec3 lamps[3] = {kRed, kYellow, Vec3(0.2f, 0.85f, 0.35f)};
    // Style 0, 1, 2 light the red, yellow or green lamp; 3 leaves all three dark, for lamps of
    // their own that level events show and hide in front of them.
    const int lit = style % 4;
    for (int i = 0; i < 3; ++i)
      m.box(Vec3(0, s.y * (0.95f - 0.09f * i), 0.16f), Vec3(0.22f, 0.18f, 0.04f),
            i == lit ? lamps[i] : shade(lamps[i], 0.3f));
  } else if (shape == "rotor") {
    rotor(m, s, style);
  } else if (shape == "bolt") {
    bolt(m, s, seed, color);
  } else if (shape == "rails") {
    // A straight stretch of plain track along Z, for lines the player's train never drives.
    const TrackSample ends[] = {{Vec3(0, 0, -s.z / 2), Vec3(0, 0, 1)},
                                {Vec3(0, 0, s.z / 2), Vec3(0, 0, 1)}};
    // Replaces the mesh with one made by buildTrack. Here y = 0 is the rail top, so unlike most
    // shapes it lies almost wholly below its origin.
    m = buildTrack({ends[0], ends[1]}, TrackLook{});
  } else if (shape == "pole") {
    m.cylinder(Vec3(0), s.x / 2, s.x / 2, s.y, 6, pick(color, Vec3(0.5f, 0.42f, 0.35f)));
  } else if (shape == "person") {
    person(m, s, style, seed, false, color);
  } else if (shape == "driver") {
    person(m, s, style, seed, true, color);
  } else {
    m.box(Vec3(0, s.y / 2, 0), s, color);
  }
  // Hidden faces go first, so that coverFirst finds the middle and the order from the faces that
  // remain.
  m.dropHidden();
  m.coverFirst();
  return m;
}

namespace {
// Heights of the track's parts below the rail top (y = 0).
constexpr float kRailH = 0.16f, kSleeperTop = -kRailH, kSleeperH = 0.14f;
// The sleepers sink 0.4 of their thickness into the bed: they reach from -0.16 to -0.30 and the
// bed's surface is at -0.244. Its foot is then at -0.594.
constexpr float kBallastTop = kSleeperTop - kSleeperH * 0.6f, kBallastBottom = kBallastTop - 0.35f;

// The horizontal direction to the right of travel: for a tangent along +Z it is +X. As it has no
// height part, the track doesn't bank in curves. A vertical tangent has no such direction and gets
// +X rather than a division by zero.
Vec3 rightOf(const Vec3& t) {
  Vec3 r = glm::cross(Vec3(0, 1, 0), t);
  const float l = glm::length(r);
  return l > 1e-5f ? r / l : Vec3(1, 0, 0);
}

// Ballast bed and rails between two samples. The far version keeps what still reads at a
// distance: the bed, the rail tops, and the sleepers as one band of their average colour.
void ribbonSegment(MeshData& m, const TrackSample& s0, const TrackSample& s1, const TrackLook& look,
                   bool far) {
  const Vec3 up(0, 1, 0);
  const float g = look.gauge / 2, bw = look.ballastWidth / 2;
  const Vec3 p0 = s0.position, p1 = s1.position, r0 = rightOf(s0.tangent), r1 = rightOf(s1.tangent);
  // Places a point x to the right of the centre line and y above the rail top. Neighbouring
  // segments use the same sample and tangent at their joint, so their edges meet exactly.
  auto at = [&](const Vec3& p, const Vec3& r, float x, float y) { return p + r * x + up * y; };
  m.quad(at(p0, r0, -bw + 0.5f, kBallastTop), at(p1, r1, -bw + 0.5f, kBallastTop),
         at(p1, r1, bw - 0.5f, kBallastTop), at(p0, r0, bw - 0.5f, kBallastTop), look.ballastColor);
  m.quad(at(p0, r0, bw - 0.5f, kBallastTop), at(p1, r1, bw - 0.5f, kBallastTop),
         at(p1, r1, bw, kBallastBottom), at(p0, r0, bw, kBallastBottom),
         shade(look.ballastColor, 0.85f));
  m.quad(at(p0, r0, -bw, kBallastBottom), at(p1, r1, -bw, kBallastBottom),
         at(p1, r1, -bw + 0.5f, kBallastTop), at(p0, r0, -bw + 0.5f, kBallastTop),
         shade(look.ballastColor, 0.85f));
  if (far) {
    const float sw = (look.gauge + 1.1f) / 2;
    // The part of the length covered by sleepers 0.26 wide. A spacing of 0.65 gives 0.4, so the
    // band is mixed from 0.4 sleeper colour and 0.6 ballast colour.
    const float share = std::clamp(0.26f / std::max(0.2f, look.sleeperSpacing), 0.0f, 1.0f);
    m.quad(at(p0, r0, -sw, kSleeperTop), at(p1, r1, -sw, kSleeperTop), at(p1, r1, sw, kSleeperTop),
           at(p0, r0, sw, kSleeperTop), glm::mix(look.ballastColor, look.sleeperColor, share));
  }
  for (float side : {-g, g}) {
    const float a = side - 0.04f, b = side + 0.04f;
    m.quad(at(p0, r0, a, 0), at(p1, r1, a, 0), at(p1, r1, b, 0), at(p0, r0, b, 0),
           shade(look.railColor, 1.25f));
    // The far version stops at the rail tops and leaves out the thin side faces.
    if (far) continue;
    m.quad(at(p0, r0, b, 0), at(p1, r1, b, 0), at(p1, r1, b, -kRailH), at(p0, r0, b, -kRailH),
           look.railColor);
    m.quad(at(p0, r0, a, -kRailH), at(p1, r1, a, -kRailH), at(p1, r1, a, 0), at(p0, r0, a, 0),
           look.railColor);
  }
}

// Sleepers at even spacing along the arc length; `carry` keeps the spacing across segments.
void sleepersAlong(MeshData& m, const TrackSample& s0, const TrackSample& s1, const TrackLook& look,
                   float& carry) {
  const Vec3 up(0, 1, 0);
  const Vec3 p0 = s0.position, p1 = s1.position;
  const float seg = glm::length(p1 - p0);
  // Two samples at the same place add no distance, so carry stays as it was, and the division by
  // seg below is avoided.
  if (seg < 1e-5f) return;
  float d = carry;
  // carry is the distance from the segment's start to the next sleeper. With carry 0.3, spacing
  // 0.6 and a segment of 1.0, sleepers go at 0.3 and 0.9. The floor of 0.2 keeps the loop moving
  // when the spacing is zero or negative.
  for (; d < seg; d += std::max(0.2f, look.sleeperSpacing)) {
    const float f = d / seg;
    const Vec3 p = glm::mix(p0, p1, f);
    // The tiny offset keeps normalize away from a zero vector when opposite tangents cancel out.
    const Vec3 t = glm::normalize(glm::mix(s0.tangent, s1.tangent, f) + Vec3(1e-6f));
    const float yaw = glm::degrees(std::atan2(t.x, t.z));
    m.box(p + up * (kSleeperTop - kSleeperH / 2), Vec3(look.gauge + 1.1f, kSleeperH, 0.26f),
          look.sleeperColor, yaw);
  }
  // What reaches past the end belongs to the next segment: in the example d stops at 1.5, leaving
  // 0.5. On a segment shorter than carry no sleeper is placed and carry just shrinks by its
  // length.
  carry = d - seg;
}
}  // namespace

// Makes the whole track as one mesh in full detail. Fewer than two samples give an empty mesh;
// writing the loop test as i + 1 < size also avoids the wrap that size - 1 would have on an empty
// list.
MeshData buildTrack(const std::vector<TrackSample>& samples, const TrackLook& look) {
  MeshData m;
  float carry = look.sleeperSpacing * 0.5f;
  for (size_t i = 0; i + 1 < samples.size(); ++i) {
    ribbonSegment(m, samples[i], samples[i + 1], look, false);
    sleepersAlong(m, samples[i], samples[i + 1], look, carry);
  }
  m.solids = {};  // nothing lies inside a sleeper
  return m;
}

// Splits the track into stretches, each with a detailed mesh, a far mesh and a bounding sphere.
// chunkLength must be above zero: the inner loop would otherwise take no segment, and i would
// never advance.
std::vector<TrackChunk> buildTrackChunks(const std::vector<TrackSample>& samples,
                                         const TrackLook& look, float chunkLength) {
  std::vector<TrackChunk> chunks;
  float carry = look.sleeperSpacing * 0.5f;
  size_t i = 0;
  while (i + 1 < samples.size()) {
    TrackChunk c;
    const size_t first = i;
    c.first = first;
    // Saved before the sleepers of this chunk change it, so that buildTrackDetail can later put
    // them in the same places.
    c.sleeperCarry = carry;
    Vec3 lo = samples[i].position, hi = lo;
    // The length is checked before each segment, so a chunk can run over by part of one: with
    // segments of 8 and a chunk length of 100 it takes thirteen, 104 in all.
    for (float len = 0; i + 1 < samples.size() && len < chunkLength; ++i) {
      ribbonSegment(c.detail, samples[i], samples[i + 1], look, false);
      sleepersAlong(c.detail, samples[i], samples[i + 1], look, carry);
      len += glm::length(samples[i + 1].position - samples[i].position);
      lo = glm::min(lo, samples[i + 1].position);
      hi = glm::max(hi, samples[i + 1].position);
    }
    // Far away every other sample is plenty: the chords stay under a pixel off the curve.
    for (size_t k = first; k < i; k += 2)
      ribbonSegment(c.far, samples[k], samples[std::min(k + 2, i)], look, true);
    c.detail.solids = {};  // nothing lies inside a sleeper
    c.far.solids = {};
    // The last sample is also the first of the next chunk, which leaves no gap. The far mesh ends
    // on it too, as its steps of two samples are cut short at i.
    c.last = i;
    c.centre = (lo + hi) * 0.5f;
    // Half the box's diagonal covers the samples, which lie on the centre line; the ballast width
    // is added for the track beside it.
    c.radius = glm::length(hi - lo) * 0.5f + look.ballastWidth;
    chunks.push_back(std::move(c));
  }
  return chunks;
}

// Rebuilds a chunk's detailed mesh from the indices and carry stored in it. It matches the first
// one only if samples and look are the same as those given to buildTrackChunks.
MeshData buildTrackDetail(const std::vector<TrackSample>& samples, const TrackLook& look,
                          const TrackChunk& chunk) {
  MeshData m;
  float carry = chunk.sleeperCarry;
  // The second test keeps the loop within the list if it is shorter than the one the chunk was
  // made from.
  for (size_t i = chunk.first; i < chunk.last && i + 1 < samples.size(); ++i) {
    ribbonSegment(m, samples[i], samples[i + 1], look, false);
    sleepersAlong(m, samples[i], samples[i + 1], look, carry);
  }
  m.solids = {};  // nothing lies inside a sleeper
  return m;
}

}  // namespace sw
