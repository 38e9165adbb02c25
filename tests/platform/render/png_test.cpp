// The screenshot encoder: chunk checksums, stored deflate blocks and row order.
#include "platform/render/png.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// Reads an encoded PNG back without an image library and compares the result with the source
// pixels. The decoder walks the chunks, joins the IDAT data, unpacks its stored deflate blocks and
// returns rows that still carry their filter byte. It understands stored blocks only, so an
// encoder that really compressed would need another decoder here.
uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Reads back what encodePng wrote: checks every CRC and the adler sum, undoes the stored blocks.
std::vector<uint8_t> decodeStored(const std::vector<uint8_t>& png, int& w, int& h) {
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  std::vector<uint8_t> z;
  size_t p = 8;
  while (p < png.size()) {
    const uint32_t len = be32(&png[p]);
    const std::string type(png.begin() + p + 4, png.begin() + p + 8);
    // The CRC covers type and data but not the length, hence len + 4 bytes from p + 4.
    EXPECT_EQ(pngCrc(&png[p + 4], len + 4), be32(&png[p + 8 + len])) << type;
    if (type == "IHDR") {
      w = static_cast<int>(be32(&png[p + 8]));
      h = static_cast<int>(be32(&png[p + 12]));
    }
    if (type == "IDAT") z.insert(z.end(), png.begin() + p + 8, png.begin() + p + 8 + len);
    p += 12 + len;
  }
  std::vector<uint8_t> raw;
  // Skips the two-byte zlib header.
  size_t q = 2;
  for (bool last = false; !last;) {
    // A stored block opens with five bytes: the last-block flag, then a little-endian length and
    // its complement.
    last = z[q] & 1;
    const size_t n = z[q + 1] | (z[q + 2] << 8);
    EXPECT_EQ(n ^ 0xFFFF, size_t(z[q + 3] | (z[q + 4] << 8)));
    raw.insert(raw.end(), z.begin() + q + 5, z.begin() + q + 5 + n);
    q += 5 + n;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  EXPECT_EQ(be32(&z[q]), (b << 16) | a);
  return raw;
}

TEST(Png, EncodesRowsWithFilterBytesAndValidChecksums) {
  const uint8_t px[] = {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  128,  // row 0
                        10, 11, 12, 0,   13, 14, 15, 1,   16, 17, 18, 2};
  for (bool bottomUp : {false, true}) {
    int w = 0, h = 0;
    const auto raw = decodeStored(encodePng(3, 2, px, bottomUp), w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // Three RGBA pixels and a filter byte make 13 bytes per row.
    ASSERT_EQ(raw.size(), 2u * 13);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[13], 0);
    const uint8_t* first = bottomUp ? px + 12 : px;
    EXPECT_TRUE(std::equal(first, first + 12, raw.begin() + 1)) << "bottomUp " << bottomUp;
  }
  EXPECT_EQ(pngCrc(reinterpret_cast<const uint8_t*>("IEND"), 4), 0xAE426082u);
}

TEST(Png, ImagesLargerThanOneStoredBlockSplitCleanly) {
  std::vector<uint8_t> px(300 * 80 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
  int w = 0, h = 0;
  const auto raw = decodeStored(encodePng(300, 80, px.data()), w, h);
  // The 96080 raw bytes exceed the 65535 one stored block can hold.
  ASSERT_EQ(raw.size(), 80u * (300 * 4 + 1));
  EXPECT_EQ(raw[1 + 1201 * 79 + 5], px[1200 * 79 + 5]);
  EXPECT_THROW(encodePng(0, 1, px.data()), std::invalid_argument);
}

}  // namespace
}  // namespace sw
