// Where the game's content folder is.
#pragma once
#include <filesystem>

namespace sw {
/// The content folder: $STEELWAY_CONTENT, else the one set at start, else the source tree's.
std::filesystem::path contentDir();
void setContentDir(const std::filesystem::path& dir);
}  // namespace sw
