// Settings pages: open, close, click.
#include "frontend/settings_page.h"

#include "platform/audio/audio_source.h"

namespace sw {

// Swaps a page's panel with the object it came from, sounding the click first both ways; opening
// also has the derived page refill its labels before the panel appears.
void SettingsPage::click() {
  if (btnSound) btnSound->play();
}

void SettingsPage::Open() {
  click();
  refresh();
  // backTo is optional, whereas panel must be wired.
  if (backTo) backTo->setActive(false);
  panel->setActive(true);
}

void SettingsPage::Close() {
  click();
  panel->setActive(false);
  if (backTo) backTo->setActive(true);
}

void SettingsPage::describe(TypeInfo<SettingsPage>& t) {
  t.field("panel", &SettingsPage::panel)
      .field("backTo", &SettingsPage::backTo)
      .field("btnSound", &SettingsPage::btnSound)
      .op("Open", &SettingsPage::Open)
      .op("Close", &SettingsPage::Close);
}

}  // namespace sw
