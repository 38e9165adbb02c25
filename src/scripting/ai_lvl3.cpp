// AiLvl3: the zone that sets classic level 2's rival train running.
#include "scripting/ai_lvl3.h"

#include "platform/render/animator.h"

namespace sw {

void AiLvl3::onTriggerEnter(const TriggerContact&) {
  Animator* clip = aiLvl3->get<Animator>();
  if (!clip) throw MissingReference("aiLvl3's Animator");
  clip->setEnabled(true);
}

void AiLvl3::describe(TypeInfo<AiLvl3>& t) {
  t.field("aiLvl3", &AiLvl3::aiLvl3);
}

}  // namespace sw
