// The driver's door control and the stop panel: prompts, refusals and the stop's accuracy.
#pragma once
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/focus_scope.h"

namespace sw {

/// On the driver's HUD. Its `Doors` (the DOORS button, a key and a pad button) works the doors of
/// the platform the train stands at; everywhere else, and while the train moves, it refuses with
/// a line on the stop panel. The panel shows how far from the mark the train came to rest and
/// what to do next.
class DoorControl : public Behaviour {
 public:
  Ref<SceneObject> panel;  ///< the stop panel, shown while it has something to say
  Ref<Text> prompt;        ///< what to do now, or why a press was refused
  Ref<Text> accuracy;      ///< "0.42 m past the mark"
  Ref<Image> openImage;    ///< the doors-open picture every platform's doors show
  Ref<Image> closedImage;  ///< the doors-closed picture
  /// The DOORS button's focus scope: on (taking the focus, so Return works the doors) while the
  /// train stands at a platform; off while it drives, where the HUD's closed scope leaves Return
  /// nothing to press.
  Ref<FocusScope> keysFocus;
  float sayFor = 2.5f;        ///< real seconds a refusal stays on the panel
  std::string shownPrompt;    ///< the prompt line last shown
  std::string shownAccuracy;  ///< the accuracy line last shown

  /// The running scene's control.
  static Ref<DoorControl> instance;

  /// Opens the doors of the platform the train stands at, or closes them once the dwell is over.
  void Doors();
  /// True while the doors of the stop the train stands at are open.
  bool doorsOpen() const;
  /// Says that the throttle does nothing while the doors are open.
  void refuseThrottle();
  /// Shows a line on the stop panel for `sayFor` seconds.
  void say(const std::string& line);
  /// "on the mark", "0.42 m past the mark", "1.30 m short of the mark".
  static std::string accuracyText(float offset);

  void awake() override;
  void lateUpdate() override;
  /// After the stops have seen this frame's train (their update), with the other HUD figures.
  int order() const override { return 60; }
  static void describe(TypeInfo<DoorControl>& t);

 private:
  std::string said_;
  double saidUntil_ = -1;
};

}  // namespace sw
