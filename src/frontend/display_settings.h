// The display and gamepad settings page: fullscreen, window size, UI scale, analogue controls.
#pragma once
#include "frontend/settings_page.h"
#include "platform/ui/controls.h"

namespace sw {

/// Each control steps one stored setting and shows its value; the window takes them at the next
/// start (the page says so).
class DisplaySettings : public SettingsPage {
 public:
  Ref<Text> fullscreenText;
  Ref<Text> windowSizeText;
  Ref<Text> uiScaleText;
  Ref<Text> analogThrottleText;
  Ref<Text> analogBrakeText;
  void ToggleFullscreen();
  void NextWindowSize();
  void PreviousWindowSize();
  void NextUiScale();
  void PreviousUiScale();
  void ToggleAnalogThrottle();
  void ToggleAnalogBrake();
  void start() override;
  static void describe(TypeInfo<DisplaySettings>& t);

 protected:
  void refresh() override;

 private:
  void stepWindowSize(int step);
  void stepUiScale(int step);
  void toggle(const char* key);
};

}  // namespace sw
