// The splash controller: the title for 5 s, then the next scene of the list.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// One per splash scene.
class splashScreen : public Behaviour {
 public:
  float delay = 5;  ///< seconds before the main menu loads

  /// Time scale back to 1; the next scene after `delay`.
  void start() override;
  /// Loads the scene after the active one in the scene list.
  void Delay_Scene();
  static void describe(TypeInfo<splashScreen>& t);
};

}  // namespace sw

namespace sw {
/// Requests the scene after the one holding `from` in the scene list; logs when that scene is
/// not in the list or is the last one.
void loadNextInList(Behaviour& from);
}  // namespace sw
