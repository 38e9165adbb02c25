// The application icon: the game's own lead car on its own track, drawn by a small z-buffered
// rasteriser from the meshes the renderer draws, written with the game's PNG writer. The same
// build gives the same bytes every time.
//
//   steelway_icon OUT.png [SIZE]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/render/mesh_builder.h"
#include "platform/render/png.h"

namespace {
using namespace sw;

// Three parallel row-major arrays, indexed by y * size + x. A depth means something only where
// covered is true.
struct Canvas {
  int size;
  std::vector<Vec3> color;
  std::vector<float> depth;
  std::vector<bool> covered;
};

// A three-quarter view from the front, a little above, as the menu shows the trains.
Vec3 toView(const Vec3& p) {
  // Angles in radians: a turn about the vertical axis, then a tilt. There is no perspective, so
  // distance does not change size, and a larger returned z is nearer the viewer.
  const float yaw = 0.72f, pitch = 0.42f;
  const float x = p.x * std::cos(yaw) + p.z * std::sin(yaw);
  const float z0 = -p.x * std::sin(yaw) + p.z * std::cos(yaw);
  const float y = p.y * std::cos(pitch) - z0 * std::sin(pitch);
  const float z = p.y * std::sin(pitch) + z0 * std::cos(pitch);
  return Vec3(x, y, z);
}

void rasterise(Canvas& c, const MeshData& m, float scale, Vec2 centre) {
  const Vec3 sun = glm::normalize(Vec3(0.5f, 0.8f, 0.35f));
  // Vertices are taken in threes, one triangle at a time, without an index list.
  for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
    Vec3 v[3];
    for (int k = 0; k < 3; ++k) {
      const Vec3 q = toView(m.vertices[i + k].position);
      // Screen y is flipped because image rows run downwards. Depth stays unscaled, as it is only
      // compared with other depths.
      v[k] = Vec3(centre.x + q.x * scale, centre.y - q.y * scale, q.z);
    }
    // One shade for the whole triangle, from its first vertex's normal: 0.45 when turned away from
    // the sun, up to 1.0 when facing it.
    const float light = 0.45f + 0.55f * std::max(0.0f, glm::dot(m.vertices[i].normal, sun));
    const Vec3 col = glm::min(m.vertices[i].color * light, Vec3(1));
    const float area =
        (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    // This is twice the signed area and divides the weights below, so slivers are skipped.
    // Dividing by the signed value makes inside weights positive for either winding, so no
    // triangle is culled for facing away.
    if (std::abs(area) < 1e-6f) continue;
    // The bounding box is clipped to the canvas; a triangle wholly outside gives an empty range
    // and draws nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({v[0].x, v[1].x, v[2].x}))));
    const int x1 =
        std::min(c.size - 1, static_cast<int>(std::ceil(std::max({v[0].x, v[1].x, v[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({v[0].y, v[1].y, v[2].y}))));
    const int y1 =
        std::min(c.size - 1, static_cast<int>(std::ceil(std::max({v[0].y, v[1].y, v[2].y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float w0 = ((v[1].x - px) * (v[2].y - py) - (v[2].x - px) * (v[1].y - py)) / area;
        const float w1 = ((v[2].x - px) * (v[0].y - py) - (v[0].x - px) * (v[2].y - py)) / area;
        const float w2 = 1 - w0 - w1;
        // A zero weight passes, so pixels on an edge shared by two triangles are not left as gaps.
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * v[0].z + w1 * v[1].z + w2 * v[2].z;
        const size_t at = static_cast<size_t>(y) * c.size + x;
        // Coverage is tested first because depths start at 0 and a real z can be negative. On a
        // tie the earlier triangle stays.
        if (c.covered[at] && z <= c.depth[at]) continue;
        c.covered[at] = true;
        c.depth[at] = z;
        c.color[at] = col;
      }
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: steelway_icon OUT.png [SIZE]\n");
    return 2;
  }
  // Text that is not a number reads as 0 and is turned away by the range check.
  const int out = argc > 2 ? std::atoi(argv[2]) : 256;
  if (out < 16 || out > 1024) {
    std::fprintf(stderr, "steelway_icon: SIZE must be 16..1024\n");
    return 2;
  }
  const int ss = 4, size = out * ss;  // drawn four times larger, then averaged down
  Canvas c{size, std::vector<Vec3>(static_cast<size_t>(size) * size),
           std::vector<float>(static_cast<size_t>(size) * size),
           std::vector<bool>(static_cast<size_t>(size) * size)};
  MeshData scene = buildShape("locomotive", Vec3(3.0f, 4.2f, 13.0f), Vec3(1), 0, 1);
  std::vector<TrackSample> rails;
  for (int i = -12; i <= 12; ++i) rails.push_back({Vec3(0, 0, i * 1.0f), Vec3(0, 0, 1)});
  const MeshData track = buildTrack(rails, TrackLook{});
  scene.append(track, glm::mat4(1));
  // Fifteen world units span the canvas, about 68 pixels each at 1024, with the world origin a
  // little below the middle.
  rasterise(c, scene, size / 15.0f, Vec2(size * 0.5f, size * 0.56f));
  // A rounded tile of the menu's sky behind the train; outside it the icon is clear.
  std::vector<uint8_t> rgba(static_cast<size_t>(out) * out * 4);
  const float r = out * 0.18f;
  for (int y = 0; y < out; ++y)
    for (int x = 0; x < out; ++x) {
      Vec3 sum(0);
      int inside = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          const float fx = x + (sx + 0.5f) / ss, fy = y + (sy + 0.5f) / ss;
          // Distance into a corner band, zero between r and out - r. For a 256 icon r is 46.08;
          // the sample at (0.125, 0.125) gives about 45.96 both ways, beyond the radius, so it is
          // skipped.
          const float dx = std::max({r - fx, fx - (out - r), 0.0f});
          const float dy = std::max({r - fy, fy - (out - r), 0.0f});
          if (dx * dx + dy * dy > r * r) continue;
          ++inside;
          const size_t at = static_cast<size_t>(y * ss + sy) * size + (x * ss + sx);
          const float t = fy / out;
          const Vec3 sky = glm::mix(Vec3(0.30f, 0.55f, 0.92f), Vec3(0.75f, 0.88f, 0.98f), t);
          sum += c.covered[at] ? c.color[at] : sky;
        }
      uint8_t* p = &rgba[(static_cast<size_t>(y) * out + x) * 4];
      // Only samples inside the tile are averaged, so the rim does not darken; alpha carries the
      // coverage instead. With 8 of 16 samples inside, alpha is 127.5, rounded to 128. The zero
      // case avoids a division by zero.
      const Vec3 col = inside ? sum / static_cast<float>(inside) : Vec3(0);
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::lround(col[k] * 255));
      p[3] = static_cast<uint8_t>(std::lround(255.0f * inside / (ss * ss)));
    }
  try {
    writePng(argv[1], out, out, rgba.data());
  } catch (const std::exception& e) {
    // A failed write exits with 1, while bad arguments exit with 2.
    std::fprintf(stderr, "steelway_icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
