// Where the game's content folder is.
#pragma once
#include <filesystem>

namespace sw {
/// The content folder: the one set at start, else $STEELWAY_CONTENT, else PREFIX/share/steelway/
/// content when the binary runs from PREFIX/bin (an installed game), else the source tree's.
std::filesystem::path contentDir();
void setContentDir(const std::filesystem::path& dir);
}  // namespace sw
