// The train's warning-zone notice.
#include "driving/train_col.h"

#include "core/level_link.h"
#include "core/tags.h"

namespace sw {

void TrainCol::onTriggerEnter(const TriggerContact& c) {
  if (c.tag() != tags::warningBreak) return;
  // Schedule the close first: the line must close 2.5 s later even if showing it fails.
  invoke("Close_Msg", 2.5f);
  LevelLink& gm = *LevelLink::running;
  if (!gm.messageBox->activeSelf()) {
    gm.messageBox->setActive(true);
    gm.messageTxt->text = "Station Ahead";
  }
}

void TrainCol::Close_Msg() {
  LevelLink::running->messageBox->setActive(false);
}

void TrainCol::describe(TypeInfo<TrainCol>& t) {
  t.op("Close_Msg", &TrainCol::Close_Msg);
}

}  // namespace sw
