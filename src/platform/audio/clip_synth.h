// The game's clips, made by code at start: no recorded sound ships with the game.
#pragma once
#include <cstddef>
#include <vector>

namespace sw {

class ClipLibrary;

/// Adds every clip of the game (engine hum, brakes, air, horn, crash, click, jingle, thunder,
/// the level events' bell, rotor, rival train, road car, chime and birds, music).
void addGameClips(ClipLibrary& lib);

namespace synth {
/// A clip's samples rescaled so the loudest one has the given magnitude (silence stays silent).
void normalize(std::vector<float>& s, float peak);
/// Blends the last `fade` samples into the first ones and drops them, so the clip loops without a
/// click.
void makeLoop(std::vector<float>& s, size_t fade);
}  // namespace synth

}  // namespace sw
