// The level controller's level events: the switches and the objects the events name. The
// starters and their sequences are rows of scripting/level_events, run by the sequence player.
#include <utility>

#include "level/game_manger.h"
#include "platform/audio/audio_source.h"
#include "platform/render/animator.h"
#include "platform/render/light.h"

namespace sw {

namespace {
// Switches the objects of level events on and off, and makes those objects reachable by name. One
// table pairs each object's field name with its member pointer: eventObjectField searches it when
// a script names an object, and describeEvents walks it to register the same fields for scene
// data, so both sides use one set of names. The switches keep no state of their own. They change
// the referenced objects or the shared RenderSettings::current.
void show(const Ref<SceneObject>& o) {
  o->setActive(true);
}
void hide(const Ref<SceneObject>& o) {
  o->setActive(false);
}
// Fetches a component the event cannot do without. If the object lacks it, the exception names the
// field, as in "car1's Animator", which leads straight to the scene entry to correct. The object
// keeps ownership of the component.
template <class C>
C& part(const Ref<SceneObject>& o, const char* field, const char* what) {
  C* c = o->get<C>();
  if (!c) throw MissingReference(std::string(field) + "'s " + what);
  return *c;
}
void enableAnimator(const Ref<SceneObject>& o, const char* field) {
  part<Animator>(o, field, "Animator").setEnabled(true);
}
// Every object field of the level events, by the name the scene data and the scripts use.
constexpr std::pair<const char*, GameManger::ObjectField> kEventObjects[] = {
    {"redCrossLight", &GameManger::redCrossLight},
    {"greenCrossLight", &GameManger::greenCrossLight},
    {"phatakPool", &GameManger::phatakPool},
    {"hurdle", &GameManger::hurdle},
    {"camBurn", &GameManger::camBurn},
    {"sedan", &GameManger::sedan},
    {"redCrossLight1", &GameManger::redCrossLight1},
    {"greenCrossLight1", &GameManger::greenCrossLight1},
    {"phatakPool1", &GameManger::phatakPool1},
    {"hurdle1", &GameManger::hurdle1},
    {"phatakTri1", &GameManger::phatakTri1},
    {"camCross", &GameManger::camCross},
    {"moveCar1", &GameManger::moveCar1},
    {"redCrossLight2", &GameManger::redCrossLight2},
    {"greenCrossLight2", &GameManger::greenCrossLight2},
    {"phatakPool2", &GameManger::phatakPool2},
    {"hurdle2", &GameManger::hurdle2},
    {"phatakTri2", &GameManger::phatakTri2},
    {"tractorLvl6", &GameManger::tractorLvl6},
    {"heli2", &GameManger::heli2},
    {"heli3", &GameManger::heli3},
    {"helilvl7", &GameManger::helilvl7},
    {"heliLevl10", &GameManger::heliLevl10},
    {"car1", &GameManger::car1},
    {"carsParent", &GameManger::carsParent},
    {"crossSignalLvl9", &GameManger::crossSignalLvl9},
    {"crossingSignal01", &GameManger::crossingSignal01},
    {"crossingSignal10", &GameManger::crossingSignal10},
    {"rain", &GameManger::rain},
    {"rainAffect", &GameManger::rainAffect},
    {"snowFall", &GameManger::snowFall},
    {"sandStorm", &GameManger::sandStorm},
    {"lvl10Ai", &GameManger::lvl10Ai},
};

}  // namespace

void GameManger::HeliLvl7Active() {
  show(helilvl7);
}
void GameManger::HeliLvl7Deactive() {
  hide(helilvl7);
}
// Throws MissingReference if car1 carries no Animator.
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
// Leaves rain as it is: that is a separate object, hidden by RainFalse.
void GameManger::RainOff() {
  rainAffect->setActive(false);
}
// The sky belongs to the shared render settings, so it changes for the whole scene. The two
// effects are start layout fields, absent from kEventObjects, so eventObjectField does not find
// them.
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
// SandOn does not touch the fog, so showing the storm again does not bring the fog back.
void GameManger::SandOff() {
  sandStorm->setActive(false);
  RenderSettings::current.fog = false;
}

// Compares whole names, case included. A result other than nullptr proves only that the name is in
// the table; the reference behind it may still be unset, which sequenceObject checks. On nullptr,
// sequenceObject goes on to tags, cam elements and sequenceObjects.
GameManger::ObjectField GameManger::eventObjectField(std::string_view field) {
  for (const auto& [name, member] : kEventObjects)
    if (field == name) return member;
  return nullptr;
}

void GameManger::describeEvents(TypeInfo<GameManger>& t) {
  // A new table row is registered here without further work, while a new switch needs its own op
  // line below.
  for (const auto& [name, member] : kEventObjects) t.field(name, member);
  // These two are not scene object references, so the table cannot hold them.
  t.field("skyboxSimple", &GameManger::skyboxSimple)
      .field("ai_trainM", &GameManger::ai_trainM)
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
