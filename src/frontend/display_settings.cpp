// Display settings: stepping through window sizes and UI scales, toggles, all kept in the store.
#include "frontend/display_settings.h"

#include <iterator>

#include "core/settings_keys.h"
#include "core/stored.h"

namespace sw {
namespace {
// Steps and toggles display choices that live in the store; the page keeps no copy. A press reads
// the stored value, writes the next one and calls refresh, which reads the store again to fill the
// labels. Sizes and scales that are not positive fall back to a default, and a switch is on only
// when it holds 1.
struct Size {
  int w, h;
};
// The window sizes offered; a stored size not among them shows as it is and steps to the first.
constexpr Size kSizes[] = {{1280, 720},  {1366, 768},  {1600, 900},
                           {1920, 1080}, {2560, 1440}, {1024, 768}};
// Kept in ascending order, since stepping up or down moves by index. Index 2 is 100, the default.
constexpr int kScales[] = {75, 90, 100, 110, 125, 150};

Size storedSize() {
  const int w = stored::getInt(keys::WindowWidth), h = stored::getInt(keys::WindowHeight);
  // Width and height stand or fall together: 1920 with a height of 0 reads as 1280 x 720.
  return w > 0 && h > 0 ? Size{w, h} : kSizes[0];
}
int storedScale() {
  const int s = stored::getInt(keys::UiScale);
  return s > 0 ? s : 100;
}
const char* onOff(const char* key) {
  return stored::getInt(key) == 1 ? "ON" : "OFF";
}
}  // namespace

void DisplaySettings::start() {
  refresh();
}

void DisplaySettings::refresh() {
  const Size s = storedSize();
  // Each label is optional; a null one is skipped.
  if (fullscreenText)
    fullscreenText->text = stored::getInt(keys::Fullscreen) == 1 ? "FULLSCREEN" : "WINDOW";
  if (windowSizeText) windowSizeText->text = std::to_string(s.w) + " x " + std::to_string(s.h);
  if (uiScaleText) uiScaleText->text = std::to_string(storedScale()) + "%";
  if (analogThrottleText) analogThrottleText->text = onOff(keys::PadAnalogThrottle);
  if (analogBrakeText) analogBrakeText->text = onOff(keys::PadAnalogBrake);
}

void DisplaySettings::toggle(const char* key) {
  click();
  // Any value other than 1 counts as off, so the first press on it stores 1.
  stored::setInt(key, stored::getInt(key) == 1 ? 0 : 1);
  refresh();
}

void DisplaySettings::ToggleFullscreen() {
  toggle(keys::Fullscreen);
}
void DisplaySettings::ToggleAnalogThrottle() {
  toggle(keys::PadAnalogThrottle);
}
void DisplaySettings::ToggleAnalogBrake() {
  toggle(keys::PadAnalogBrake);
}

void DisplaySettings::stepWindowSize(int step) {
  click();
  const Size now = storedSize();
  const int n = static_cast<int>(std::size(kSizes));
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (kSizes[i].w == now.w && kSizes[i].h == now.h) at = i;
  // Sizes wrap around. Adding n keeps the remainder from going negative: back from index 0 gives
  // (0 - 1 + 6) % 6 = 5, the last entry. An unlisted size goes to index 0 in either direction.
  const Size next = kSizes[at < 0 ? 0 : (at + step + n) % n];
  stored::setInt(keys::WindowWidth, next.w);
  stored::setInt(keys::WindowHeight, next.h);
  refresh();
}
void DisplaySettings::NextWindowSize() {
  stepWindowSize(1);
}
void DisplaySettings::PreviousWindowSize() {
  stepWindowSize(-1);
}

void DisplaySettings::stepUiScale(int step) {
  click();
  const int now = storedScale();
  const int n = static_cast<int>(std::size(kScales));
  // A scale not in the list steps as if it were 100: 105 goes up to 110 or down to 90.
  int at = 2;
  for (int i = 0; i < n; ++i)
    if (kScales[i] == now) at = i;
  // Scales stop at the ends instead of wrapping: at 150, index 5 + 1 is clamped back to 5.
  stored::setInt(keys::UiScale, kScales[std::clamp(at + step, 0, n - 1)]);
  refresh();
}
void DisplaySettings::NextUiScale() {
  stepUiScale(1);
}
void DisplaySettings::PreviousUiScale() {
  stepUiScale(-1);
}

void DisplaySettings::describe(TypeInfo<DisplaySettings>& t) {
  t.inherit<SettingsPage>()
      .field("fullscreenText", &DisplaySettings::fullscreenText)
      .field("windowSizeText", &DisplaySettings::windowSizeText)
      .field("uiScaleText", &DisplaySettings::uiScaleText)
      .field("analogThrottleText", &DisplaySettings::analogThrottleText)
      .field("analogBrakeText", &DisplaySettings::analogBrakeText)
      .op("ToggleFullscreen", &DisplaySettings::ToggleFullscreen)
      .op("NextWindowSize", &DisplaySettings::NextWindowSize)
      .op("PreviousWindowSize", &DisplaySettings::PreviousWindowSize)
      .op("NextUiScale", &DisplaySettings::NextUiScale)
      .op("PreviousUiScale", &DisplaySettings::PreviousUiScale)
      .op("ToggleAnalogThrottle", &DisplaySettings::ToggleAnalogThrottle)
      .op("ToggleAnalogBrake", &DisplaySettings::ToggleAnalogBrake);
}

}  // namespace sw
