// Textures the game makes itself: seamless RGBA images generated from a name, no files.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sw {

/// An 8-bit RGBA image, rows top to bottom.
struct TextureImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  /// The pixel at (x, y), wrapping both ways as a repeating texture does.
  const uint8_t* at(int x, int y) const;
};

/// The texture of that name, the same bytes on every run; every one tiles seamlessly both ways.
/// "clouds": white cumulus with soft alpha over clear sky; nullopt for any other name.
std::optional<TextureImage> generateTexture(std::string_view name);
/// True for a name generateTexture knows.
bool knownTexture(std::string_view name);
/// Every name generateTexture knows.
std::vector<std::string_view> textureNames();

}  // namespace sw
