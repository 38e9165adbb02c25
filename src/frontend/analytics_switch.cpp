// The analytics switch: the player's choice is a stored key the ads service reads.
#include "frontend/analytics_switch.h"

#include "services/ads_manager.h"

namespace sw {

void AnalyticsSwitch::onEnable() {
  showState();
}

void AnalyticsSwitch::showState() {
  label->text = AdsManager::collectionAllowed() ? "ON" : "OFF";
}

void AnalyticsSwitch::Toggle() {
  if (btnSound) btnSound->play();
  const bool on = !AdsManager::collectionAllowed();
  if (AdsManager* a = AdsManager::Instance.get())
    a->SetAnalyticsCollection(on);
  else
    AdsManager::storeCollectionChoice(on);
  showState();
}

void AnalyticsSwitch::describe(TypeInfo<AnalyticsSwitch>& t) {
  t.field("label", &AnalyticsSwitch::label)
      .field("btnSound", &AnalyticsSwitch::btnSound)
      .op("Toggle", &AnalyticsSwitch::Toggle);
}

}  // namespace sw
