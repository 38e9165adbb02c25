// The settings panel's switch for recording play statistics.
#pragma once
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

/// On the switch button: its label reads "ON" or "OFF"; a press flips the stored choice and tells
/// the ads service, which stops (or resumes) recording events.
class AnalyticsSwitch : public Behaviour {
 public:
  Ref<Text> label;
  Ref<AudioSource> btnSound;
  void onEnable() override;
  /// Click; flips the choice.
  void Toggle();
  static void describe(TypeInfo<AnalyticsSwitch>& t);

 private:
  void showState();
};

}  // namespace sw
