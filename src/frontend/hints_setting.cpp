// Bringing the first drive's hints back.
#include "frontend/hints_setting.h"

#include "core/settings_keys.h"
#include "core/stored.h"

namespace sw {

void HintsSetting::ShowAgain() {
  stored::setInt(keys::HintsSeen, 0);
  if (label) label->text = "HINTS ON";
}

void HintsSetting::describe(TypeInfo<HintsSetting>& t) {
  t.field("label", &HintsSetting::label).op("ShowAgain", &HintsSetting::ShowAgain);
}

}  // namespace sw
