// What every settings page of the menu shares: opening over the page it came from, the click.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

class AudioSource;

/// A settings page: `Open` hides `backTo` and shows `panel`, `Close` the other way round.
class SettingsPage : public Behaviour {
 public:
  Ref<SceneObject> panel;
  Ref<SceneObject> backTo;
  Ref<AudioSource> btnSound;  ///< the menu's click
  void Open();
  void Close();
  static void describe(TypeInfo<SettingsPage>& t);

 protected:
  void click();
  /// Fills the page's labels from the settings (on start and after every change).
  virtual void refresh() = 0;
};

}  // namespace sw
