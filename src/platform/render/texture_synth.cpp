// Periodic value noise and the texture recipes built on it.
#include "platform/render/texture_synth.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sw {
namespace {

uint32_t hash(uint32_t x, uint32_t y, uint32_t salt) {
  uint32_t h = x * 374761393u + y * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

float lattice(int x, int y, int period, uint32_t salt) {
  const int px = ((x % period) + period) % period, py = ((y % period) + period) % period;
  return static_cast<float>(hash(static_cast<uint32_t>(px), static_cast<uint32_t>(py), salt) &
                            0xFFFF) /
         65535.0f;
}

// Value noise on a lattice that repeats every `period` cells, so the texture wraps without a seam.
float noise(float x, float y, int period, uint32_t salt) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = lattice(x0, y0, period, salt), b = lattice(x0 + 1, y0, period, salt);
  const float c = lattice(x0, y0 + 1, period, salt), d = lattice(x0 + 1, y0 + 1, period, salt);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Octaves double the lattice period too, so every octave still repeats across the image.
float fbm(float u, float v, int basePeriod, int octaves, uint32_t salt) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * noise(u * period, v * period, period, salt + o);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

uint8_t byte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void put(TextureImage& t, int x, int y, float r, float g, float b, float a) {
  uint8_t* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
  p[0] = byte(r);
  p[1] = byte(g);
  p[2] = byte(b);
  p[3] = byte(a);
}

TextureImage clouds() {
  TextureImage t{256, 256, std::vector<uint8_t>(256 * 256 * 4)};
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const float u = (x + 0.5f) / t.width, v = (y + 0.5f) / t.height;
      const float n = fbm(u, v, 4, 5, 11);
      // Coverage about a third: clear sky between the clouds, soft rims around them.
      const float a = std::clamp((n - 0.52f) / 0.16f, 0.0f, 1.0f);
      const float body = std::clamp((n - 0.52f) / 0.3f, 0.0f, 1.0f);
      const float shade = 1.0f - 0.22f * body;  // thick middles are a little grey, as real ones
      put(t, x, y, shade, shade, shade * 1.02f, a * 0.92f);
    }
  return t;
}

}  // namespace

const uint8_t* TextureImage::at(int x, int y) const {
  x = ((x % width) + width) % width;
  y = ((y % height) + height) % height;
  return &rgba[(static_cast<size_t>(y) * width + x) * 4];
}

std::vector<std::string_view> textureNames() {
  return {"clouds"};
}

bool knownTexture(std::string_view name) {
  const auto names = textureNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::optional<TextureImage> generateTexture(std::string_view name) {
  if (name == "clouds") return clouds();
  return std::nullopt;
}

}  // namespace sw
