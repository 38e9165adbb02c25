// The scene light and the render settings (sky, fog) levels change as they play.
#pragma once
#include <string>

#include "platform/engine/engine.h"

namespace sw {

/// A directional light shining along its object's forward axis.
class Light : public Behaviour {
 public:
  float intensity = 1;
  Color color{1.0f, 0.96f, 0.88f, 1};
  /// The light the renderer uses: the first live Light in scene order, or nullptr.
  static Light* sun();
  void awake() override;
  static void describe(TypeInfo<Light>& t);
};

/// Colours of a named sky.
struct SkyPreset {
  Color zenith, horizon, ground, sunTint;
  float ambient = 0.45f;  ///< share of light that reaches faces turned away from the sun
};

/// The scene's look: sky preset and distance fog.
struct SceneLook {
  std::string skybox = "clear";  ///< sky preset name: "clear", "overcast", "dusk", "night"
  bool fog = false;              ///< distance fog on
  Color fogColor{0.75f, 0.82f, 0.9f, 1};
  float fogDensity = 0.002f;  ///< exponential-squared density per unit of distance
};

/// The render settings. `RenderSettings::current` is what the renderer draws and what levels change
/// (scripts reach it as the statics RenderSettings.skybox, .fog, .fogColor, .fogDensity). A
/// RenderSettings component in a scene carries the scene's own look and applies it when it awakes;
/// every scene unload returns to the defaults (clear sky, no fog).
class RenderSettings : public Behaviour {
 public:
  // The scene's own look.
  std::string skybox = "clear";
  bool fog = false;
  Color fogColor{0.75f, 0.82f, 0.9f, 1};
  float fogDensity = 0.002f;
  static SceneLook current;

  void awake() override;
  /// Back to the defaults.
  static void resetCurrent();
  /// True for a sky name the renderer knows.
  static bool knownSky(const std::string& name);
  /// The colours of a sky; unknown names give the clear sky.
  static SkyPreset sky(const std::string& name);
  static void describe(TypeInfo<RenderSettings>& t);
};

/// Returns the render settings to the defaults whenever a scene unloads. Made by the first camera,
/// light or render settings component, and by the desktop front end at start.
class RenderSceneReset : public System {
 public:
  explicit RenderSceneReset(Engine&) {}
  void sceneUnloading(Scene&) override { RenderSettings::resetCurrent(); }
};

}  // namespace sw
