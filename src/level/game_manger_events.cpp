// The level controller's level events: switches, starters and their fields.
#include "driving/custom_train_controller.h"
#include "level/game_manger.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/light.h"

namespace sw {

namespace {
void show(const Ref<SceneObject>& o) {
  o->setActive(true);
}
void hide(const Ref<SceneObject>& o) {
  o->setActive(false);
}
template <class C>
C& part(const Ref<SceneObject>& o, const char* field, const char* what) {
  C* c = o->get<C>();
  if (!c) throw MissingReference(std::string(field) + "'s " + what);
  return *c;
}
void enableAnimator(const Ref<SceneObject>& o, const char* field) {
  part<Animator>(o, field, "Animator").setEnabled(true);
}
void enableSound(const Ref<SceneObject>& o, const char* field, bool on) {
  part<AudioSource>(o, field, "AudioSource").setEnabled(on);
}
Rigidbody& body(SceneObject* o, const char* what) {
  if (!o) throw MissingReference(what);
  Rigidbody* b = o->get<Rigidbody>();
  if (!b) throw MissingReference(std::string(what) + "'s Rigidbody");
  return *b;
}
constexpr const char* kCityAiMove = "CityAiMove";
}  // namespace

void GameManger::CamBurnCar() {
  startSequence(CamBurn().named("CamBurn"));
}
void GameManger::PhatakLvel4() {
  startSequence(Phatak4().named("Phatak4"));
}
void GameManger::CamCrossCar() {
  startSequence(CamCross().named("CamCross"));
}
void GameManger::PhatakLvel5() {
  startSequence(Phatak5().named("Phatak5"));
}
void GameManger::PhatakLvel6() {
  startSequence(Phatak6().named("Phatak6"));
}
void GameManger::MoveHeli2() {
  startSequence(Heli2().named("Heli2"));
}
void GameManger::MoveHeli3() {
  startSequence(Heli3().named("Heli3"));
}
void GameManger::HeliLvl10() {
  startSequence(Heli10().named("Heli10"));
}
void GameManger::Level7MoveAi() {
  startSequence(MoveAiLvl7().named("MoveAiLvl7"));
}
void GameManger::Move10() {
  startSequence(MoveAiLvl10().named("MoveAiLvl10"));
}

Sequence GameManger::CamBurn() {
  hide(gamePlayPanel);
  show(sedan);
  show(camBurn);
  show(redCrossLight);
  camRig()->setActive(false);
  CustomTrainController->speedSlider->setValue(0.4f);
  co_await seconds(3);
  hide(camBurn);
  show(snowCamera);
  co_await seconds(5);
  camRig()->setActive(true);
  hide(snowCamera);
  show(gamePlayPanel);
}

Sequence GameManger::Phatak4() {
  co_await seconds(9);
  enableAnimator(phatakPool, "phatakPool");
  hide(redCrossLight);
  show(greenCrossLight);
  hide(hurdle);
}

Sequence GameManger::CamCross() {
  hide(gamePlayPanel);
  camRig()->setActive(false);
  show(camCross);
  show(redCrossLight1);
  enableAnimator(moveCar1, "moveCar1");
  CustomTrainController->speedSlider->setValue(0.11f);
  co_await seconds(3);
  hide(camCross);
  show(snowCamera);
  co_await seconds(2);
  camRig()->setActive(true);
  hide(snowCamera);
  show(gamePlayPanel);
}

Sequence GameManger::Phatak5() {
  co_await seconds(8.5);
  enableAnimator(phatakPool1, "phatakPool1");
  hide(phatakTri1);
  co_await seconds(6);
  hide(redCrossLight1);
  show(greenCrossLight1);
  hide(hurdle1);
}

Sequence GameManger::Phatak6() {
  enableAnimator(tractorLvl6, "tractorLvl6");
  enableSound(tractorLvl6, "tractorLvl6", true);
  hide(phatakTri2);
  CustomTrainController->speedSlider->setValue(0.4f);
  co_await seconds(14);
  enableAnimator(phatakPool2, "phatakPool2");
  hide(redCrossLight2);
  show(greenCrossLight2);
  hide(hurdle2);
  co_await seconds(5);
  enableSound(tractorLvl6, "tractorLvl6", false);
}

Sequence GameManger::Heli2() {
  show(heli2);
  co_await seconds(8.7);
  hide(heli2);
}

Sequence GameManger::Heli3() {
  show(heli3);
  co_await seconds(10);
  hide(heli3);
}

Sequence GameManger::Heli10() {
  enableSound(heliLevl10, "heliLevl10", true);
  enableAnimator(heliLevl10, "heliLevl10");
  co_await seconds(7);
  hide(heliLevl10);
}

Sequence GameManger::MoveAiLvl7() {
  body(engine().findWithTag(kCityAiMove), kCityAiMove)
      .addForce(Vec3(0, 0, 12), ForceMode::VelocityChange);
  co_await seconds(20);
  body(engine().findWithTag(kCityAiMove), kCityAiMove).setKinematic(true);
}

Sequence GameManger::MoveAiLvl10() {
  body(lvl10Ai.checked(), "lvl10Ai").addRelativeForce(Vec3(0, 0, 12), ForceMode::VelocityChange);
  co_await seconds(10);
  body(lvl10Ai.checked(), "lvl10Ai").setKinematic(true);
}

void GameManger::HeliLvl7Active() {
  show(helilvl7);
}
void GameManger::HeliLvl7Deactive() {
  hide(helilvl7);
}
void GameManger::MoveCarLvl1() {
  enableAnimator(car1, "car1");
}
void GameManger::CarsLvl6() {
  carsParent->setActive(true);
}
void GameManger::CrossSignalLvl9() {
  crossSignalLvl9->setActive(true);
}
void GameManger::Crossignal10() {
  crossingSignal10->setActive(true);
}
void GameManger::CrossingSignal01() {
  crossingSignal01->setActive(true);
}
void GameManger::Rain() {
  rain->setActive(true);
}
void GameManger::RainFalse() {
  rain->setActive(false);
}
void GameManger::RainOff() {
  rainAffect->setActive(false);
}
void GameManger::RainLevel20Off() {
  RenderSettings::current.skybox = skyboxSimple;
  snowCamRainEffect->setActive(false);
  snowCamSandEffect->setActive(true);
}
void GameManger::SnowOn() {
  snowFall->setActive(true);
}
void GameManger::SandOn() {
  sandStorm->setActive(true);
}
void GameManger::SandOff() {
  sandStorm->setActive(false);
  RenderSettings::current.fog = false;
}

void GameManger::describeEvents(TypeInfo<GameManger>& t) {
  t.field("redCrossLight", &GameManger::redCrossLight)
      .field("greenCrossLight", &GameManger::greenCrossLight)
      .field("phatakPool", &GameManger::phatakPool)
      .field("hurdle", &GameManger::hurdle)
      .field("camBurn", &GameManger::camBurn)
      .field("sedan", &GameManger::sedan)
      .field("redCrossLight1", &GameManger::redCrossLight1)
      .field("greenCrossLight1", &GameManger::greenCrossLight1)
      .field("phatakPool1", &GameManger::phatakPool1)
      .field("hurdle1", &GameManger::hurdle1)
      .field("phatakTri1", &GameManger::phatakTri1)
      .field("camCross", &GameManger::camCross)
      .field("moveCar1", &GameManger::moveCar1)
      .field("redCrossLight2", &GameManger::redCrossLight2)
      .field("greenCrossLight2", &GameManger::greenCrossLight2)
      .field("phatakPool2", &GameManger::phatakPool2)
      .field("hurdle2", &GameManger::hurdle2)
      .field("phatakTri2", &GameManger::phatakTri2)
      .field("tractorLvl6", &GameManger::tractorLvl6)
      .field("heli2", &GameManger::heli2)
      .field("heli3", &GameManger::heli3)
      .field("helilvl7", &GameManger::helilvl7)
      .field("heliLevl10", &GameManger::heliLevl10)
      .field("car1", &GameManger::car1)
      .field("carsParent", &GameManger::carsParent)
      .field("crossSignalLvl9", &GameManger::crossSignalLvl9)
      .field("crossingSignal01", &GameManger::crossingSignal01)
      .field("crossingSignal10", &GameManger::crossingSignal10)
      .field("rain", &GameManger::rain)
      .field("rainAffect", &GameManger::rainAffect)
      .field("snowFall", &GameManger::snowFall)
      .field("sandStorm", &GameManger::sandStorm)
      .field("skyboxSimple", &GameManger::skyboxSimple)
      .field("ai_trainM", &GameManger::ai_trainM)
      .field("lvl10Ai", &GameManger::lvl10Ai)
      .op("CamBurnCar", &GameManger::CamBurnCar)
      .op("PhatakLvel4", &GameManger::PhatakLvel4)
      .op("CamCrossCar", &GameManger::CamCrossCar)
      .op("PhatakLvel5", &GameManger::PhatakLvel5)
      .op("PhatakLvel6", &GameManger::PhatakLvel6)
      .op("MoveHeli2", &GameManger::MoveHeli2)
      .op("MoveHeli3", &GameManger::MoveHeli3)
      .op("HeliLvl10", &GameManger::HeliLvl10)
      .op("Level7MoveAi", &GameManger::Level7MoveAi)
      .op("Move10", &GameManger::Move10)
      .op("HeliLvl7Active", &GameManger::HeliLvl7Active)
      .op("HeliLvl7Deactive", &GameManger::HeliLvl7Deactive)
      .op("MoveCarLvl1", &GameManger::MoveCarLvl1)
      .op("CarsLvl6", &GameManger::CarsLvl6)
      .op("CrossSignalLvl9", &GameManger::CrossSignalLvl9)
      .op("Crossignal10", &GameManger::Crossignal10)
      .op("CrossingSignal01", &GameManger::CrossingSignal01)
      .op("Rain", &GameManger::Rain)
      .op("RainFalse", &GameManger::RainFalse)
      .op("RainOff", &GameManger::RainOff)
      .op("RainLevel20Off", &GameManger::RainLevel20Off)
      .op("SnowOn", &GameManger::SnowOn)
      .op("SandOn", &GameManger::SandOn)
      .op("SandOff", &GameManger::SandOff);
}

}  // namespace sw
