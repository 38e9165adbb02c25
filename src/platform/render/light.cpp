// The sun light, the render settings statics and the sky presets.
#include "platform/render/light.h"

namespace sw {

// Holds the one live look, shared by every scene and script, and the table of named skies. A
// RenderSettings component copies its fields into it on awake, scripts write it through the static
// fields, and a scene unload puts the defaults back. Sky names are resolved to colours only when
// sky() is asked.
SceneLook RenderSettings::current;

Light* Light::sun() {
  if (!Engine::exists()) return nullptr;
  return Engine::current().findFirst<Light>();
}

void Light::awake() {
  // Asking for the service makes sure it exists, so the look is reset when the scene unloads.
  engine().service<RenderSceneReset>();
}

void Light::describe(TypeInfo<Light>& t) {
  t.field("intensity", &Light::intensity).field("color", &Light::color);
}

void RenderSettings::awake() {
  engine().service<RenderSceneReset>();
  if (!knownSky(skybox))
    log::warn("RenderSettings on '" + object().path() + "': unknown sky '" + skybox +
              "', drawing the clear sky");
  // An unknown sky name is stored unchanged; sky() substitutes the clear colours at look-up.
  current = SceneLook{skybox, fog, fogColor, fogDensity};
}

void RenderSettings::resetCurrent() {
  // Assigns in place, so the static fields bound to the members of current stay valid.
  current = SceneLook{};
}

namespace {
struct NamedSky {
  const char* name;
  SkyPreset sky;
};
// Soft, slightly warm tones: the game reads as a sunny toy railway unless weather says otherwise.
const NamedSky kSkies[] = {
    {"clear",
     {{0.30f, 0.55f, 0.88f, 1},
      {0.78f, 0.88f, 0.96f, 1},
      {0.42f, 0.47f, 0.40f, 1},
      {1.0f, 0.97f, 0.90f, 1},
      0.45f}},
    {"overcast",
     {{0.52f, 0.56f, 0.60f, 1},
      {0.74f, 0.76f, 0.78f, 1},
      {0.36f, 0.38f, 0.37f, 1},
      {0.85f, 0.87f, 0.90f, 1},
      0.62f}},
    {"dusk",
     {{0.22f, 0.25f, 0.50f, 1},
      {0.98f, 0.62f, 0.38f, 1},
      {0.30f, 0.24f, 0.26f, 1},
      {1.0f, 0.72f, 0.50f, 1},
      0.40f}},
    {"night",
     {{0.02f, 0.03f, 0.09f, 1},
      {0.10f, 0.13f, 0.25f, 1},
      {0.04f, 0.05f, 0.07f, 1},
      {0.55f, 0.62f, 0.85f, 1},
      0.30f}},
};
}  // namespace

// Names must match exactly, including case: "dusk" is known, "Dusk" is not.
bool RenderSettings::knownSky(const std::string& name) {
  for (const auto& s : kSkies)
    if (name == s.name) return true;
  return false;
}

SkyPreset RenderSettings::sky(const std::string& name) {
  for (const auto& s : kSkies)
    if (name == s.name) return s.sky;
  // The fallback is by position, so the clear sky must stay first in the table.
  return kSkies[0].sky;
}

// Each name is bound twice: the field is the component's own value, read on awake, and the static
// is the live look. Changing the field later does not alter the live look.
void RenderSettings::describe(TypeInfo<RenderSettings>& t) {
  t.field("skybox", &RenderSettings::skybox)
      .field("fog", &RenderSettings::fog)
      .field("fogColor", &RenderSettings::fogColor)
      .field("fogDensity", &RenderSettings::fogDensity)
      .staticField("skybox", &current.skybox)
      .staticField("fog", &current.fog)
      .staticField("fogColor", &current.fogColor)
      .staticField("fogDensity", &current.fogDensity);
}

}  // namespace sw
