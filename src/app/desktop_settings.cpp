// Stored settings onto the desktop options: absent values keep the defaults.
#include "app/desktop_settings.h"
#ifdef STEELWAY_HAS_DESKTOP
#include "core/settings_keys.h"
#include "core/stored.h"

namespace sw {

// Copies stored display and gamepad settings into the options, skipping a size or mode the command
// line has already chosen.
void applyStoredDesktopSettings(DesktopOptions& o) {
  const int w = stored::getInt(keys::WindowWidth), h = stored::getInt(keys::WindowHeight);
  // Both sides must pass: a stored 1280x150 is dropped whole, so width and height never mix
  // sources.
  if (!o.sizeGiven && w >= 320 && h >= 200) {
    o.width = w;
    o.height = h;
  }
  if (!o.modeGiven) o.fullscreen = stored::getInt(keys::Fullscreen) == 1;
  // 125 becomes 1.25; a percentage outside 50 to 200 keeps the default.
  if (const int pct = stored::getInt(keys::UiScale); pct >= 50 && pct <= 200)
    o.uiScale = static_cast<float>(pct) / 100.0f;
  o.padAnalogThrottle = stored::getInt(keys::PadAnalogThrottle) == 1;
  o.padAnalogBrake = stored::getInt(keys::PadAnalogBrake) == 1;
}

}  // namespace sw
#endif
