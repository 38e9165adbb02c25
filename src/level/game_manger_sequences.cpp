// The level controller's sequences: starters, the skip button, the front camera, their fields.
#include <algorithm>
#include <charconv>

#include "driving/custom_train_controller.h"
#include "level/game_manger.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "scripting/camera_tour.h"
#include "scripting/sequence_families.h"

namespace sw {
namespace {

bool showing(const Ref<SceneObject>& o) {
  return o && o->activeSelf();
}

bool contains(const std::vector<std::string>& v, std::string_view s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// "cam[3]" -> 3; -1 when the field is no element of cam.
int camIndex(std::string_view field) {
  if (!field.starts_with("cam[") || !field.ends_with("]")) return -1;
  const std::string_view digits = field.substr(4, field.size() - 5);
  int i = -1;
  auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
  return err == std::errc() && end == digits.data() + digits.size() ? i : -1;
}

}  // namespace

SceneObject& GameManger::sequenceObject(std::string_view field) {
  if (field == hostField::kHud) return *gamePlayPanel;
  if (field == hostField::kSkip) return *skipBtn;
  if (field == hostField::kSound) return *sound;
  if (field == hostField::kFrontCamera) return *snowCamera;
  if (field == hostField::kCameraButton) return *cam_btn;
  if (const ObjectField member = eventObjectField(field)) {
    if (!(this->*member)) throw MissingReference(std::string(field));
    return *(this->*member);
  }
  if (field.starts_with(hostField::kTagPrefix)) {
    const std::string tag(field.substr(std::string_view(hostField::kTagPrefix).size()));
    SceneObject* o = engine().findWithTag(tag);
    if (!o) throw MissingReference("an object tagged '" + tag + "'");
    return *o;
  }
  if (const int i = camIndex(field); i >= 0) {
    if (i >= static_cast<int>(cam.size()))
      throw MissingReference("cam[" + std::to_string(i) + "] (cam has " +
                             std::to_string(cam.size()) + " entries)");
    return *cam[static_cast<size_t>(i)];
  }
  auto it = sequenceObjects.find(field);
  if (it == sequenceObjects.end() || !it->second) throw MissingReference(std::string(field));
  return *it->second;
}

AudioSource& GameManger::sequenceMusic() {
  return *bgMusic;
}

Slider& GameManger::sequenceThrottle() {
  return *CustomTrainController->speedSlider;
}

void GameManger::sequenceFinished(const std::string& name) {
  sequencesFinished_.push_back(name);
}

bool GameManger::playing() const {
  for (const Ref<SceneObject>* panel : {&pausePanel, &preFail, &failedPanel, &CompletePanel})
    if (showing(*panel)) return false;
  return camRig()->activeSelf();
}

Sequence GameManger::makeSequence(std::string_view name) {
  auto found = findSequence(name);
  if (!found)
    throw std::invalid_argument("GameManger has no level sequence '" + std::string(name) + "'");
  SequenceScript script = found->first->build(name);
  return playScript(*this, std::move(script));
}

void GameManger::startLevelSequence(std::string_view name) {
  auto found = findSequence(name);
  if (!found)
    throw std::invalid_argument("GameManger has no level sequence '" + std::string(name) + "'");
  const SequenceFamily& family = *found->first;
  if (family.oncePerLevel) {
    // Zones fire again when the train backs through them; a second copy would hold the train
    // and hide the HUD a second time over the first.
    if (contains(sequencesStarted_, name)) {
      log::info("GameManger: " + std::string(name) + " already played in this level");
      return;
    }
    if (!playing()) {
      log::info("GameManger: " + std::string(name) + " not started: the level is not playing");
      return;
    }
  }
  sequencesStarted_.emplace_back(name);
  startScript(*this, family.build(name));
}

Sequence GameManger::CutSceneCamPos() {
  return makeSequence("CutSceneCamPos");
}

void GameManger::SkipCutScene() {
  // The completion sequence runs in no group: its later steps pay the reward and save the
  // progress, so a skip pressed while it runs must leave it alone.
  stopSequences(kScriptedSequences);
  // The cut-scene camera is expected last among the enabled cameras; its object stays active.
  const std::vector<Camera*> cameras = Camera::allCameras();
  if (!cameras.empty()) cameras.back()->setEnabled(false);
  camRig()->setActive(true);
  skipBtn->setActive(false);
  gamePlayPanel->setActive(true);
  // The cut scene's looping music belongs to the cut scene: left on, it played under the level
  // music for the rest of the level.
  if (sound) sound->setActive(false);
}

void GameManger::FrontCamActive() {
  camRig()->setActive(false);
  snowCamera->setActive(true);
  cam_btn->setActive(false);
}

void GameManger::FrontCamDeactive() {
  snowCamera->setActive(false);
  camRig()->setActive(true);
  cam_btn->setActive(true);
}

void GameManger::describeSequences(TypeInfo<GameManger>& t) {
  t.field("skipBtn", &GameManger::skipBtn)
      .field("sound", &GameManger::sound)
      .field("bgMusic", &GameManger::bgMusic)
      .field("cam_btn", &GameManger::cam_btn)
      .op("SkipCutScene", &GameManger::SkipCutScene)
      .op("FrontCamActive", &GameManger::FrontCamActive)
      .op("FrontCamDeactive", &GameManger::FrontCamDeactive);
  for (const std::string& field : sequenceObjectFields()) {
    if (eventObjectField(field)) continue;  // a member of its own (describeEvents)
    const std::string key = field;
    t.fieldVia<Ref<SceneObject>>(field.c_str(), [key](GameManger& g) -> Ref<SceneObject>& {
      return g.sequenceObjects[key];
    });
  }
  // Starters by their own names; members without one are started by the level data through
  // their sequence's name.
  for (const SequenceFamily& f : sequenceFamilies())
    for (const SequenceEntry& e : f.entries) {
      const std::string seq = e.sequence;
      t.opCall(e.starter.empty() ? e.sequence : e.starter,
               [seq](GameManger& g) { g.startLevelSequence(seq); });
    }
}

}  // namespace sw
