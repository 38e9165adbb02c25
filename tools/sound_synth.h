// The synthesiser the game's sounds were made with, kept so the files can be made again.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace sw {

/// One sound as code: its file name (without ".ogg") and how its mono samples (-1..1) are made.
struct SynthClip {
  std::string name;
  bool music = false;  ///< music goes to the sounds' music folder and is streamed by the game
  std::function<std::vector<float>(int sampleRate)> generate;
};

/// The rate every sound is made at: enough for every sound the game makes, half of 44.1 kHz.
inline constexpr int kSynthRate = 22050;

/// Every sound of the game (engine hum, brakes, air, horn, crash, click, jingle, thunder, the
/// level events' bell, rotor, rival train, road car, chime and birds, the music).
std::vector<SynthClip> gameClips();

namespace synth {
/// A clip's samples rescaled so the loudest one has the given magnitude (silence stays silent).
void normalize(std::vector<float>& s, float peak);
/// Blends the last `fade` samples into the first ones and drops them, so the clip loops without a
/// click.
void makeLoop(std::vector<float>& s, size_t fade);
}  // namespace synth

}  // namespace sw
