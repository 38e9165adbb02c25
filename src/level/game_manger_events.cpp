// The level controller's level events: switches, starters and their fields.
#include "level/game_manger.h"
#include "platform/audio/audio_source.h"
#include "platform/render/animator.h"
#include "platform/render/light.h"

namespace sw {

namespace {
void enableAnimator(const Ref<SceneObject>& o, const char* field) {
  Animator* a = o->get<Animator>();
  if (!a) throw MissingReference(std::string(field) + "'s Animator");
  a->setEnabled(true);
}
}  // namespace

void GameManger::HeliLvl7Active() {
  helilvl7->setActive(true);
}
void GameManger::HeliLvl7Deactive() {
  helilvl7->setActive(false);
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
