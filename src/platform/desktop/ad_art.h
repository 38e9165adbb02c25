// The pictures of the house ads: the game's trains in their liveries and its levels' skies.
#pragma once
#include <imgui.h>

#include <string>

namespace sw {

/// Paints an "art:train:N" or "art:level:MODE:WEATHER" sprite into the rect; false (nothing
/// drawn) for any other sprite name.
bool paintAdArt(ImDrawList& dl, const std::string& sprite, ImVec2 a, ImVec2 b, float alpha);

}  // namespace sw
