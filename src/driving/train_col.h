// On the train: shows "Station Ahead" when it enters a warning zone.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Reacts to "warningBreak" zones with the message line for 2.5 s.
class TrainCol : public Behaviour {
 public:
  void onTriggerEnter(const TriggerContact& c) override;
  /// Hides the message line.
  void Close_Msg();
  static void describe(TypeInfo<TrainCol>& t);
};

}  // namespace sw
