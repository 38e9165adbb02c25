// PNG encoding with stored (uncompressed) deflate blocks: screenshots need correctness, not size.
#include "platform/render/png.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <string>

namespace sw {
namespace {
// Turns RGBA pixels into a complete PNG in memory, and writes that to disk on request. encodePng
// prefixes each row with a filter byte, wraps the rows in a zlib stream of stored blocks, and
// passes header, image data and end marker to chunk, which adds the length and the CRC. The CRC
// table is built on first use and shared by later calls.
const std::array<uint32_t, 256>& crcTable() {
  static const std::array<uint32_t, 256> t = [] {
    std::array<uint32_t, 256> a{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // One step per bit, lowest bit first, which is why the polynomial appears in its
      // bit-reversed form.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      a[n] = c;
    }
    return a;
  }();
  return t;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  // Most significant byte first, as PNG wants: 258 becomes 0, 0, 1, 2.
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so its start is marked after the
  // length is written.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, pngCrc(out.data() + start, out.size() - start));
}
}  // namespace

uint32_t pngCrc(const uint8_t* data, size_t n, uint32_t crc) {
  // Undoes the final inversion of an earlier result, so passing that result as crc continues the
  // sum over the next piece of data.
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = crcTable()[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> encodePng(int width, int height, const uint8_t* rgba, bool bottomUp) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("PNG size must be positive");
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, static_cast<uint32_t>(width));
  put32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter, no interlace
  chunk(out, "IHDR", ihdr);

  // Raw scanlines, each with filter byte 0.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * height);
  for (int y = 0; y < height; ++y) {
    // With height 3 and bottomUp, output rows 0, 1, 2 come from source rows 2, 1, 0.
    const int src = bottomUp ? height - 1 - y : y;
    raw.push_back(0);
    raw.insert(raw.end(), rgba + src * row, rgba + (src + 1) * row);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    // Adler-32 of the uncompressed bytes, filter bytes included; it closes the zlib stream.
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  for (size_t pos = 0; pos < raw.size() || raw.empty();) {
    // A stored block holds at most 65535 bytes because its length field has 16 bits. A 100 by 200
    // image has 401 * 200 = 80200 raw bytes, giving a block of 65535 and a last one of 14665.
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n >= raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    // The length is followed by its complement, both low byte first, unlike the big-endian numbers
    // of the PNG layer.
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
    if (last) break;
  }
  put32(z, (b << 16) | a);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

void writePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba,
              bool bottomUp) {
  const auto bytes = encodePng(width, height, rgba, bottomUp);
  std::ofstream out(file, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write screenshot '" + file.string() + "'");
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write screenshot '" + file.string() + "'");
}

}  // namespace sw
