// The parts of the gameplay scene a load builds at once: the selected level and its track. The
// other levels and tracks are placed "onDemand" and wait until they are shown.
#pragma once
#include <vector>

namespace sw {

class Scene;
class SceneObject;

/// The root of the level chosen in LevelSelection and the track it starts on (from the layout
/// table), as the scene's GameManger names them; empty for a scene without a GameManger or a
/// choice it has no entry for (the level start reports that).
std::vector<SceneObject*> selectedLevelParts(Scene& scene);
/// Has every gameplay-scene load build those two within the load.
void registerSelectedLevelParts();

}  // namespace sw
