// A small PNG writer (stored deflate blocks, no compression library) for screenshots.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace sw {

/// Encodes 8-bit RGBA pixels as a PNG file image; rows top to bottom unless bottomUp.
std::vector<uint8_t> encodePng(int width, int height, const uint8_t* rgba, bool bottomUp = false);
/// Writes encodePng to a file; throws naming the file when it cannot be written.
void writePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba,
              bool bottomUp = false);
/// CRC-32 as PNG chunks use it.
uint32_t pngCrc(const uint8_t* data, size_t n, uint32_t crc = 0);

}  // namespace sw
