// MoveAi: the rival train crossing the player's line, run by the zone the player reaches.
#include "scripting/move_ai.h"

#include "core/level_link.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace sw {

// Runs a train crossing as one timed sequence, started either by a speed limiter entering the zone
// or by a direct call to MoveAiTrain. The zone path also fires the optional brake event and then
// switches off the object's triggers; the direct call does neither. The sequence reaches the HUD
// and the train sound through LevelLink, so a level link must be there when it runs.
Ref<MoveAi> MoveAi::instance;

namespace {
Rigidbody& bodyOf(const Ref<SceneObject>& o, const char* field) {
  Rigidbody* body = o->get<Rigidbody>();
  if (!body) throw MissingReference(std::string(field) + "'s Rigidbody");
  return *body;
}
}  // namespace

void MoveAi::awake() {
  instance = this;
}

void MoveAi::onTriggerEnter(const TriggerContact& c) {
  if (c.tag() != tags::SpeedLimiter) return;
  startSequence(AiFunction().named("AiFunction"));
  if (isBreak) eventSpeedZero.invoke();
  // The crossing runs once per level.
  for (Collider* zone : object().getAll<Collider>())
    if (zone->isTrigger) zone->setEnabled(false);
}

void MoveAi::Close_msg() {
  LevelLink::enabled->messageBox->setActive(false);
}

void MoveAi::MoveAiTrain() {
  startSequence(AiFunction().named("AiFunction"));
}

// Each wait begins where the last one ended: with aiWaitTime 2, greenLightOnTime 5 and timeToStop
// 4 the rival launches at 2 s, the green light comes at 7 s and the freeze at 11 s.
Sequence MoveAi::AiFunction() {
  LevelLink& gm = *LevelLink::enabled;
  if (redLight) {
    redLight->setActive(true);
    gm.ai_trainM->play();
    gm.messageBox->setActive(true);
    gm.messageTxt->text = "TRAIN CROSSING";
    invoke("Close_msg", 3);
  }
  for (auto& t : trainTriggers) t->setActive(true);
  co_await seconds(aiWaitTime);
  bodyOf(aiTrain, "aiTrain").addRelativeForce(Vec3(0, 0, force), ForceMode::VelocityChange);
  co_await seconds(greenLightOnTime);
  // redLight decides for both lights: without it greenLight is not touched, so it may stay unset.
  if (redLight) {
    greenLight->setActive(true);
    gm.ai_trainM->stop();
    redLight->setActive(false);
  }
  for (auto& t : trainTriggers) t->setActive(false);
  co_await seconds(timeToStop);
  bodyOf(aiTrain, "aiTrain").setKinematic(true);
}

void MoveAi::describe(TypeInfo<MoveAi>& t) {
  t.field("aiTrain", &MoveAi::aiTrain)
      .field("redLight", &MoveAi::redLight)
      .field("greenLight", &MoveAi::greenLight)
      .field("timeToStop", &MoveAi::timeToStop)
      .field("force", &MoveAi::force)
      .field("greenLightOnTime", &MoveAi::greenLightOnTime)
      .field("aiWaitTime", &MoveAi::aiWaitTime)
      .field("trainTriggers", &MoveAi::trainTriggers)
      .field("isBreak", &MoveAi::isBreak)
      .field("eventSpeedZero", &MoveAi::eventSpeedZero)
      .staticField("instance", &MoveAi::instance)
      .op("Close_msg", &MoveAi::Close_msg)
      .op("MoveAiTrain", &MoveAi::MoveAiTrain)
      .op("AiFunction", &MoveAi::AiFunction);
}

}  // namespace sw
