// The level controller's lifecycle, start layout and results.
#include "level/game_manger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/level_record.h"
#include "core/level_selection.h"
#include "core/settings_keys.h"
#include "core/stored.h"
#include "driving/break_trigger.h"
#include "driving/custom_train_controller.h"
#include "driving/follower.h"
#include "driving/on_pointer_downscript.h"
#include "driving/route_ahead.h"
#include "driving/timer.h"
#include "level/level_rules.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/listener.h"
#include "platform/device/device.h"
#include "platform/render/light.h"
#include "platform/sdk/house_ads.h"
#include "platform/track/spline_path.h"
#include "platform/track/track_train.h"
#include "services/ads_manager.h"
#include "services/audio_manager.h"

namespace sw {

// Runs one level attempt from scene setup to payout. start() publishes the controller and calls
// UnlockLevel, which switches on the chosen level and train before SetPositions applies the layout
// row. An attempt then ends through failed(), whose delayed calls lead to the fail panel, or
// through Complete(), whose sequence scores, pays and unlocks the next level; failing_ and
// completing_ keep one ending from overtaking the other. Setting rewardcheck turns failed() into
// the revive path instead. Clock scale and listener volume are shared beyond this object, so a
// handler that freezes or mutes relies on another to undo it.
Ref<GameManger> GameManger::gm;
Ref<GameManger> GameManger::instance;

namespace {
constexpr int kBannerBottomRight = 5;
// How far before the junction it left by a revived train is set back onto the route.
constexpr float kRejoinBefore = 40;

void show(const Ref<SceneObject>& o) {
  o->setActive(true);
}
void hide(const Ref<SceneObject>& o) {
  o->setActive(false);
}
bool showing(const Ref<SceneObject>& o) {
  return o->activeSelf();
}

// Null while no audio service exists; callers test the pointer, so a level also plays without one.
AudioManager* audioService() {
  return AudioManager::_instance.get();
}

// Null while no ad service exists. The callers then skip banners, videos and mode events, and
// option3 revives at once.
AdsManager* ads() {
  return AdsManager::Instance.get();
}

std::string causeLine(FailCause c) {
  switch (c) {
    case FailCause::BufferStop:
      return "The train ran into a buffer stop on a branch off the route.";
    case FailCause::TimeUp:
      return "The countdown ran out.";
    case FailCause::HurdleNotRevived:
      return "The train was stopped at a hurdle and not revived.";
    case FailCause::None:
      break;
  }
  return "";
}

// Checked element access: a short scene array names the field and index in the log.
template <class T>
const Ref<T>& element(const std::vector<Ref<T>>& v, int i, const char* field) {
  // The size is cast to int so that a negative index is compared as signed and rejected. An index
  // equal to the size fails too: asking a three-entry cam for 3 throws with "cam[3]". Only the
  // index is checked here, not whether the entry refers to an object.
  if (i < 0 || i >= static_cast<int>(v.size()))
    throw MissingReference(std::string(field) + "[" + std::to_string(i) + "]");
  return v[i];
}
}  // namespace

// Entry 3 of cam is the view used while driving. It is switched off for the revive run and the win
// view, and Stop() brings it back after a revive.
SceneObject* GameManger::camRig() const {
  return element(cam, 3, "cam").checked();
}

// The controller is published in two steps: instance and LevelLink::enabled here, gm and
// LevelLink::running only in start(). Code that needs a level already laid out must not take
// instance as proof of it.
void GameManger::onEnable() {
  instance = this;
  LevelLink::enabled = this;
}

void GameManger::onDestroy() {
  // Leaving the level closes its revive offer too.
  if (AdsManager* a = ads()) a->revive = false;
}

void GameManger::clearPendingRevive() {
  // A revive video asked for and never shown must not revive a train later, elsewhere.
  if (AdsManager* a = ads()) a->revive = false;
  // option3 asks for its video through Double_rewardAd, which also sets oncereward, so both marks
  // of the request have to be withdrawn together.
  oncereward = false;
}

void GameManger::start() {
  // restart() and next() load a level without touching the clock, which Pause may have left at
  // 0.001 and Completed at 0. Without this reset the new attempt would start frozen.
  engine().clock().timeScale = 1;
  gm = this;
  LevelLink::running = this;
  UnlockLevel();
  const float sound = stored::getFloat(keys::Sound), music = stored::getFloat(keys::Music);
  btnSound->setVolume(sound);
  // The sliders are filled without notifying, so loading the stored values is not handled as a
  // change made by the player.
  soundSlider->setValueWithoutNotify(sound);
  musicSlider->setValueWithoutNotify(music);
  AudioListener::volume = 1;
  Device::sleepTimeout = -1;
}

void GameManger::update() {
  // However the offer closes (declined, a revive, the level won, failed or left), a revive asked
  // for in it and not paid is forgotten: a skipped video used to leave it pending, and a later
  // bonus video on the complete panel revived the train there.
  const bool offerOpen = reviveOfferOpen();
  if (reviveOfferWasOpen_ && !offerOpen) clearPendingRevive();
  reviveOfferWasOpen_ = offerOpen;
  if (TrackTrain* t = TrackTrain::instance.get())
    distanceDriven += std::abs(t->Speed) * static_cast<float>(engine().clock().deltaTime);
  const std::string coins = std::to_string(stored::getInt(keys::TotalScore));
  for (auto& label : totalScore1)
    if (label && label->isActiveAndEnabled()) label->text = coins;
}

void GameManger::lateUpdate() {
  // After the frame's delayed calls, which show the revive offer: the next frame's clock already
  // stands still.
  holdUnderCover();
}

void GameManger::holdUnderCover() {
  // A phone pauses a game under a full-screen ad, and a player deciding on the revive offer or
  // watching its video must not lose countdown for it: the countdown, the train and the level's
  // sequences stand still meanwhile, and go on at the pace they had.
  const sdk::HouseAds* net = sdk::HouseAds::current();
  const bool covered = showing(gotLifePop) || (net && net->display().fullscreen.visible);
  Clock& clock = engine().clock();
  if (covered) {
    if (clock.timeScale != 0) {
      heldScale_ = clock.timeScale;
      clock.timeScale = 0;
      holding_ = true;
    }
  } else if (holding_) {
    holding_ = false;
    if (clock.timeScale == 0) clock.timeScale = heldScale_;
  }
}

void GameManger::sendModeEvent(const std::string& suffix) {
  if (!ads()) return;
  if (const auto level = sw::currentLevel())
    sendEvent((level->classic() ? "classic_mode_" : "Cargo_mode_") +
              std::to_string(level->index + 1) + suffix);
}

void GameManger::clickSound() {
  btnSound->play();
}

void GameManger::hideRectBanner() {
  if (AdsManager* a = ads(); a && a->isCompatible) a->HideRectBannerAd();
}

// ---------------- level start ----------------

void GameManger::UnlockLevel() {
  const std::optional<CurrentLevel> level = sw::currentLevel();
  if (level && level->classic()) {
    currentLevel = level->index;
    show(element(levelsArray, currentLevel, "levelsArray"));
    if (ads()) sendEvent("classic_mode_" + std::to_string(currentLevel + 1) + "_Started");
  } else if (level) {
    currentLevelscnd = level->index;
    show(element(mode_2_leves, currentLevelscnd, "mode_2_leves"));
    if (ads()) sendEvent("Cargo_mode_" + std::to_string(currentLevelscnd + 1) + "_Started");
  }
  for (auto& t : trainSelected) hide(t);
  // A stored choice past the trains this scene has (a damaged or foreign store) shows the last.
  const int chosen = stored::getInt(keys::TrainChosen);
  const int train = std::clamp(chosen, 0, std::max(0, static_cast<int>(trainSelected.size()) - 1));
  if (train != chosen)
    log::warn("GameManger: stored train " + std::to_string(chosen) + " does not exist; showing " +
              std::to_string(train));
  show(element(trainSelected, train, "trainSelected"));
  SetPositions();
}

void GameManger::SetPositions() {
  const std::optional<CurrentLevel> level = sw::currentLevel();
  if (!level) return;
  if (!level->record) {
    log::error("GameManger: no start layout: " + level->problem);
    return;
  }
  const LevelRecord& row = *level->record;
  noOfStations = row.stations;
  totalStations->text = row.prefix + std::to_string(row.stations);
  if (row.start >= 0) {
    if (row.start >= static_cast<int>(posArray.size()))
      throw MissingReference("posArray[" + std::to_string(row.start) + "]");
    train->setPosition(posArray[row.start]);
  }
  const int index = trackIndexOf(row.track);
  if (index < 0) throw MissingReference("splineArray entry holding '" + row.track + "'");
  SceneObject* track = element(splineArray, index, "splineArray").checked();
  track->setActive(true);
  SplinePath* path = nullptr;
  for (const auto& c : track->children())
    if (c->path() == row.track) path = c->get<SplinePath>();
  if (!path) throw MissingReference("'" + row.track + "''s SplinePath");
  trainManager->setSpline(path);
  if (row.weather != level::Weather::None) {
    const level::WeatherLook w = level::weatherLook(row.weather);
    if (w.overcastSky) RenderSettings::current.skybox = skyboxRainy;
    RenderSettings::current.fog = true;
    RenderSettings::current.fogColor = w.fogColor;
    RenderSettings::current.fogDensity = w.fogDensity;
    const Ref<SceneObject>& effect = w.effect == 0   ? snowCamSnowFall
                                     : w.effect == 1 ? snowCamSandEffect
                                                     : snowCamRainEffect;
    show(effect);
    if (w.lightOff) {
      Light* light = dirLight->get<Light>();
      if (!light) throw MissingReference("dirLight's Light");
      light->intensity = 0;
    }
  }
  camRig()->setActive(true);
  show(gamePlayPanel);
}

int GameManger::trackIndexOf(const std::string& trackPath) const {
  const size_t slash = trackPath.rfind('/');
  if (slash == std::string::npos || slash == 0) return -1;
  const std::string_view parent(trackPath.data(), slash);
  for (size_t i = 0; i < splineArray.size(); ++i)
    if (splineArray[i] && splineArray[i]->path() == parent) return static_cast<int>(i);
  return -1;
}

// ---------------- pause ----------------

void GameManger::Pause() {
  hide(gamePlayPanel);
  AudioListener::volume = 0;
  show(pausePanel);
  if (AdsManager* a = ads()) {
    a->ShowSecondaryVideo();
    a->ShowRectBannerAd(kBannerBottomRight);
  }
  sendModeEvent("_Paused");
  // Game time is slowed, not stopped: a minute on the pause panel moves it by 0.06 s.
  // BackFromPause and Home set it back to 1, while restart() leaves that to start() in the
  // reloaded scene.
  engine().clock().timeScale = 0.001;
}

void GameManger::BackFromPause() {
  engine().clock().timeScale = 1;
  hide(pausePanel);
  show(gamePlayPanel);
  // Unmuted before the click, which would otherwise play at the volume 0 set by Pause.
  AudioListener::volume = 1;
  clickSound();
  hideRectBanner();
}

// ---------------- HUD ----------------

void GameManger::SoundBtnHud() {
  // This sets the volume of everything heard, not just the horn. PauseSound and PlusCoins pass
  // through here, so they too apply the slider value and sound the horn before their click.
  AudioListener::volume = soundSlider->value;
  if (AudioManager* am = audioService()) am->hornAudioSource->play();
}

void GameManger::PauseSound() {
  SoundBtnHud();
  clickSound();
}

void GameManger::PlusCoins() {
  SoundBtnHud();
  clickSound();
}

void GameManger::CameraSwitchBtnSound() {
  clickSound();
}

void GameManger::Break() {
  Slider& throttle = *CustomTrainController->speedSlider;
  // Never below standing: the rig moves its cars by the speed's magnitude, so a negative speed
  // would drive them on instead of stopping them.
  if (throttle.value > 0) trainManager->Speed = std::max(0.0f, trainManager->Speed - 5.0f);
  brakeAudioSource->playOneShot(brakeAudioClip.get());
  // Clearing the throttle also limits repeated presses, since speed is cut only while the throttle
  // is above 0. From speed 12 the first press takes it to 7, and a second press takes nothing more
  // until the throttle is raised again.
  throttle.setValue(0);
}

// k is the number of stations reached so far, not a step to add, so reporting the same station
// twice changes nothing.
void GameManger::StationReached(int k) {
  stationNO->text = std::to_string(k);
  reached_Stations = k;
}

// Holds the brake down at strength 5 as if the player were pressing it. It stays held until
// trainPost restores strength 1 and releases it, so the two calls belong together.
void GameManger::trainPre() {
  BreakTrigger& brake = *BreakTrigger::instance;
  brake.BreakSpeedStrength = 5.0f;
  brake.BreakAccelerationStrength = 5.0f;
  brake.buttonPressed = true;
}

void GameManger::trainPost() {
  BreakTrigger& brake = *BreakTrigger::instance;
  brake.BreakSpeedStrength = 1.0f;
  brake.BreakAccelerationStrength = 1.0f;
  brake.OnPointerUp();
}

// ---------------- failure and revive ----------------

void GameManger::failed() {
  // The level is won once its completion began; a late crash or countdown end changes nothing.
  if (completing_) return;
  // Revive() sets rewardcheck and then calls this method, so here a "failure" means backing the
  // train away under another camera. Stop() ends that run after 3 s, and the return keeps the fail
  // panels from being scheduled.
  if (rewardcheck) {
    hide(gotLifePop);
    invoke("Stop", 3);
    sw::CustomTrainController& drive = *CustomTrainController;
    drive.goReverse(true);
    camRig()->setActive(false);
    show(snowCamera);
    drive.speedSlider->object().setActive(true);
    drive.trainReverseCheckForRevive();
    return;
  }
  if (showing(preFail) || showing(CompletePanel)) return;
  failing_ = true;
  if (AudioManager* am = audioService()) am->crashAudioSource->play();
  CustomTrainController->speed = 0;
  CustomTrainController->requiredSpeed = 0;
  hide(gamePlayPanel);
  if (AudioManager* am = audioService()) am->bgMusicASource->stop();
  // The pre-fail panel appears at 2.2 s and gives way to the fail panel at 7 s, so it is up for
  // 4.8 s. The strings are the operation names registered in describe().
  invoke("Delay_prefail", 2.2f);
  invoke("Fail", 7);
}

void GameManger::Delay_prefail() {
  show(preFail);
}

void GameManger::Fail() {
  if (showing(failedPanel) || showing(CompletePanel)) return;
  hide(preFail);
  if (failedCause) failedCause->text = causeLine(failCause);
  show(failedPanel);
  AudioListener::volume = 0;
  if (AdsManager* a = ads()) {
    a->ShowSecondaryVideo();
    a->ShowRectBannerAd(kBannerBottomRight);
  }
  sendModeEvent("_Failed");
}

void GameManger::option3() {
  if (AdsManager* a = ads()) {
    // Double_rewardAd knows nothing of revives; this flag, set before the request, is what sets it
    // apart from a bonus video. The train is not revived here, only the video is asked for.
    a->revive = true;
    Double_rewardAd();
  } else {
    Revive();
  }
}

void GameManger::skip() {
  clearPendingRevive();
  rewardcheck = false;
  failCause = FailCause::HurdleNotRevived;
  hide(gotLifePop);
  failed();
}

void GameManger::Revive() {
  // The flag is up for 5 s, while the reverse run started through failed() ends after 3 s. It
  // therefore still covers the first 2 s after Stop() hands control back to the player.
  CustomTrainController->revive = true;
  invoke("waitfor5", 5);
  OnPointerDownscript& hold = *OnPointerDownscript::instance;
  hold.BreakSpeedStrength = 1.0f;
  hold.BreakAccelerationStrength = 1.0f;
  hold.OnPointerUp();
  rewardcheck = true;
  failed();
}

void GameManger::Stop() {
  putBackOnRoute();
  CustomTrainController->requiredSpeed = 0;
  CustomTrainController->speedSlider->setValue(0);
  hide(snowCamera);
  camRig()->setActive(true);
  show(gamePlayPanel);
  show(CustomTrainController->reverseButton);
}

void GameManger::putBackOnRoute() {
  // Backing up a few metres leaves a train that took a wrong branch on that branch, and the next
  // throttle would take it into the same buffer stop: it is set down on the route before the
  // junction it left by, with that junction set to the way that stays on the route.
  TrackTrain& rig = *trainManager;
  const RouteRejoin r = rejoinRoute(layoutRoute(engine()), trainFront(rig), kRejoinBefore);
  if (!r.junction) return;
  float length = 0;
  for (int i = 0; i < rig.carCount(); ++i) length += rig.carLength(i) + rig.CarGap;
  rig.Speed = 0;
  rig.Position = std::max(r.distance, length + 1);
  rig.setSpline(r.path);
  Follower::reverseLock = false;
  sw::CustomTrainController& drive = *CustomTrainController;
  drive.changeDirection(true);
  if (r.routeWay == 0)
    drive.goLeftTrue();
  else if (r.routeWay == 2)
    drive.goRightTrue();
  else
    drive.wait();
  log::info("GameManger: revived train set back on " + r.path->object().path() + " at " +
            std::to_string(static_cast<int>(rig.Position)));
}

void GameManger::waitfor5() {
  CustomTrainController->revive = false;
}

// ---------------- completion ----------------

void GameManger::Complete() {
  startSequence(Completed().named("Completed"));
}

Sequence GameManger::Completed() {
  // A failure already under way (its panels show only 2.2 s later) rules the completion out.
  if (failing_ || showing(preFail) || showing(CompletePanel) || showing(failedPanel)) co_return;
  completing_ = true;
  if (reviveOfferOpen()) hide(gotLifePop);  // a won level offers no revive
  camRig()->setActive(false);
  if (AudioManager* am = audioService()) am->bgMusicASource->stop();
  comp_Sound->play();
  show(winCam);
  for (auto& p : train_passengers) hide(p);
  hide(gamePlayPanel);
  Timer::timerIsRunning = false;
  co_await seconds(2);
  AudioListener::volume = 0;
  Score();
  hide(gamePlayPanel);
  show(CompletePanel);
  engine().clock().timeScale = 0;
  sendModeEvent("_Completed");
  if (const auto level = sw::currentLevel(); level && level->index != kLastLevel) {
    const int i = level->index;
    const char* key = level->classic() ? keys::CurrentLevel : keys::CurrentLevelmode2;
    if (i >= stored::getInt(key)) stored::setInt(key, i + 1);
  }
  if (AdsManager* a = ads()) {
    a->ShowInGameInterstitialAd();
    a->ShowRectBannerAd(kBannerBottomRight);
  }
}

void GameManger::Score() {
  timeRemaining = saturatingInt(Timer::timeRemaining);
  levelTime = saturatingInt(Timer::levelTime);
  timeCompleted = levelTime - timeRemaining;
  const int minutes = timeCompleted / 60, secs = timeCompleted % 60;
  timeBonus = level::timeBonusFor(timeCompleted);
  timeText->text = level::twoDigitClock(minutes, secs);
  Traveldistance();
  levelBonus = 900;
  levelScore = timeBonus + 900;
  // Coins carry the coin sign beside them, the same for the reward and the balance.
  rewardText->text = "+" + std::to_string(levelScore);
  // Several cars entering the goal zone start several completions; only the first one pays.
  if (!completionCredited_) {
    completionCredited_ = true;
    stored::addInt(keys::TotalScore, levelScore);
  } else {
    log::warn("GameManger: this level attempt was already credited; no second reward");
  }
  totalScore = stored::getInt(keys::TotalScore);
  gradeDrive();
}

void GameManger::gradeDrive() {
  // The grade rewards driving with care; the coins stay what the time taken pays.
  const float share = Timer::levelTime > 0 ? Timer::timeRemaining / Timer::levelTime : 0.0f;
  grade = level::gradeFor(stopAccuracy, share, secondsOverLimit);
  if (gradeText) gradeText->text = level::gradeLetter(grade);
  if (driveText) {
    std::string line = "Stops:";
    char buf[48];
    for (float a : stopAccuracy) {
      std::snprintf(buf, sizeof buf, " %.2f m", static_cast<double>(std::abs(a)));
      line += buf;
    }
    std::snprintf(buf, sizeof buf, "   Over a limit: %.0f s",
                  static_cast<double>(secondsOverLimit));
    driveText->text = line + buf;
  }
  const int mode = LevelSelection::mode1 == 1 ? 1 : LevelSelection::mode2 == 1 ? 2 : 0;
  if (!mode) return;
  const std::string key = keys::bestGrade(
      mode, mode == 1 ? LevelSelection::currentLevelM1 : LevelSelection::curren_levelm2);
  if (grade > stored::getInt(key)) stored::setInt(key, grade);
}

// Works from the timeCompleted that Score last set and leaves levelScore as it is.
void GameManger::TimeBouns() {
  timeBonus = level::timeBonusFor(timeCompleted);
}

void GameManger::Traveldistance() {
  // The panel used to show a random figure in a band ("53KM" after an 828 m route): it shows
  // what the train really ran.
  distanceTravelled->text = level::distanceText(distanceDriven);
}

void GameManger::Double_rewardAd() {
  if (bonusPaid_ && showing(CompletePanel)) return;
  oncereward = true;
  if (AdsManager* a = ads()) {
    a->Option = 1;
    a->ShowSecondaryRewardedVideo();
  }
}

void GameManger::Double_Reward() {
  const bool onPanel = showing(CompletePanel);
  // The bonus used to pay 500 for every video watched on the panel: once per completion.
  if (onPanel && bonusPaid_) {
    log::warn("GameManger: the video bonus of this completion was already paid");
    return;
  }
  stored::addInt(keys::TotalScore, 500);
  totalScore = stored::getInt(keys::TotalScore);
  if (!onPanel) return;  // a revive's video: the coins go to the balance
  bonusPaid_ = true;
  // The reward line shows this level's coins, bonus included; the balance stays on COINS (it
  // used to show the balance in the reward's place).
  levelScore += 500;
  rewardText->text = "+" + std::to_string(levelScore);
  if (doubleRewardBtn) doubleRewardBtn->interactable = false;
}

void GameManger::BackFromFailed() {
  // A failed attempt cannot go on (the drive control's top speed is 0, and driving on would be a
  // revive without its video), so the way back to a drivable HUD is a fresh attempt.
  engine().clock().timeScale = 1;
  hide(failedPanel);
  restart();
}

void GameManger::BackFromComplete() {
  // A bonus video asked for on the panel and never shown must not pay later, elsewhere.
  oncereward = false;
  engine().clock().timeScale = 1;
  clickSound();
  AudioListener::volume = 1;
  hide(CompletePanel);
  show(gamePlayPanel);
  hideRectBanner();
}

// ---------------- leaving ----------------

void GameManger::restart() {
  // Reloading leaves the LevelSelection statics alone, so the same level starts again with a new
  // controller.
  AudioListener::volume = 1;
  clickSound();
  hideRectBanner();
  // The load happens at the end of this frame so this handler never runs on a destroyed scene.
  engine().loadScene(object().scene()->buildIndex);
}

void GameManger::next() {
  hideRectBanner();
  AudioListener::volume = 1;
  clickSound();
  const std::optional<CurrentLevel> level = sw::currentLevel();
  if (!level) return;
  int* index = level->classic() ? &LevelSelection::currentLevelM1 : &LevelSelection::curren_levelm2;
  // One past the last level means "back to the splash"; nothing further can overflow.
  *index = std::clamp(*index, -1, kLastLevel) + 1;
  engine().loadSceneAsync(*index > kLastLevel ? "Splash" : "Train simulation");
}

void GameManger::Home() {
  // Home can be reached from a slowed or frozen, muted panel, so clock and volume are restored
  // before leaving.
  engine().clock().timeScale = 1;
  AudioListener::volume = 1;
  clickSound();
  engine().loadSceneAsync("Splash");
  hideRectBanner();
}

void GameManger::describe(TypeInfo<GameManger>& t) {
  t.field("gamePlayPanel", &GameManger::gamePlayPanel)
      .field("gotLifePop", &GameManger::gotLifePop)
      .field("preFail", &GameManger::preFail)
      .field("failedPanel", &GameManger::failedPanel)
      .field("CompletePanel", &GameManger::CompletePanel)
      .field("snowCamera", &GameManger::snowCamera)
      .field("winCam", &GameManger::winCam)
      .field("currentLevel", &GameManger::currentLevel)
      .field("currentLevelscnd", &GameManger::currentLevelscnd)
      .field("cam", &GameManger::cam)
      .field("pausePanel", &GameManger::pausePanel)
      .field("brakeAudioSource", &GameManger::brakeAudioSource)
      .field("brakeAudioClip", &GameManger::brakeAudioClip)
      .field("btnSound", &GameManger::btnSound)
      .field("soundSlider", &GameManger::soundSlider)
      .field("musicSlider", &GameManger::musicSlider)
      .field("levelsArray", &GameManger::levelsArray)
      .field("mode_2_leves", &GameManger::mode_2_leves)
      .field("trainSelected", &GameManger::trainSelected)
      .field("trainManager", &GameManger::trainManager)
      .field("CustomTrainController", &GameManger::CustomTrainController)
      .field("messageBox", &GameManger::messageBox)
      .field("messageTxt", &GameManger::messageTxt)
      .field("rewardcheck", &GameManger::rewardcheck)
      .field("totalScore1", &GameManger::totalScore1)
      .field("oncereward", &GameManger::oncereward)
      .field("noOfStations", &GameManger::noOfStations)
      .field("stationNO", &GameManger::stationNO)
      .field("reached_Stations", &GameManger::reached_Stations)
      .field("train", &GameManger::train)
      .field("skyboxRainy", &GameManger::skyboxRainy)
      .field("dirLight", &GameManger::dirLight)
      .field("snowCamSnowFall", &GameManger::snowCamSnowFall)
      .field("snowCamSandEffect", &GameManger::snowCamSandEffect)
      .field("snowCamRainEffect", &GameManger::snowCamRainEffect)
      .field("splineArray", &GameManger::splineArray)
      .field("posArray", &GameManger::posArray)
      .field("totalStations", &GameManger::totalStations)
      .field("comp_Sound", &GameManger::comp_Sound)
      .field("train_passengers", &GameManger::train_passengers)
      .field("timeBonus", &GameManger::timeBonus)
      .field("levelBonus", &GameManger::levelBonus)
      .field("timeRemaining", &GameManger::timeRemaining)
      .field("levelTime", &GameManger::levelTime)
      .field("timeCompleted", &GameManger::timeCompleted)
      .field("totalScore", &GameManger::totalScore)
      .field("levelScore", &GameManger::levelScore)
      .field("rewardText", &GameManger::rewardText)
      .field("timeText", &GameManger::timeText)
      .field("distanceTravelled", &GameManger::distanceTravelled)
      .field("failedCause", &GameManger::failedCause)
      .field("gradeText", &GameManger::gradeText)
      .field("driveText", &GameManger::driveText)
      .field("grade", &GameManger::grade)
      .field("doubleRewardBtn", &GameManger::doubleRewardBtn)
      .field("distanceDriven", &GameManger::distanceDriven)
      .staticField("gm", &GameManger::gm)
      .staticField("instance", &GameManger::instance)
      .op("UnlockLevel", &GameManger::UnlockLevel)
      .op("SetPositions", &GameManger::SetPositions)
      .op("Pause", &GameManger::Pause)
      .op("BackFromPause", &GameManger::BackFromPause)
      .op("SoundBtnHud", &GameManger::SoundBtnHud)
      .op("PauseSound", &GameManger::PauseSound)
      .op("PlusCoins", &GameManger::PlusCoins)
      .op("CameraSwitchBtnSound", &GameManger::CameraSwitchBtnSound)
      .op("Break", &GameManger::Break)
      .op("StationReached", &GameManger::StationReached)
      .op("failed", &GameManger::failed)
      .op("Delay_prefail", &GameManger::Delay_prefail)
      .op("Fail", &GameManger::Fail)
      .op("Revive", &GameManger::Revive)
      .op("Stop", &GameManger::Stop)
      .op("waitfor5", &GameManger::waitfor5)
      .op("option3", &GameManger::option3)
      .op("skip", &GameManger::skip)
      .op("Complete", &GameManger::Complete)
      .op("BackFromFailed", &GameManger::BackFromFailed)
      .op("BackFromComplete", &GameManger::BackFromComplete)
      .op("restart", &GameManger::restart)
      .op("next", &GameManger::next)
      .op("Home", &GameManger::Home)
      .op("trainPre", &GameManger::trainPre)
      .op("trainPost", &GameManger::trainPost)
      .op("Completed", &GameManger::Completed)
      .op("Score", &GameManger::Score)
      .op("TimeBouns", &GameManger::TimeBouns)
      .op("Traveldistance", &GameManger::Traveldistance)
      .op("Double_rewardAd", &GameManger::Double_rewardAd)
      .op("Double_Reward", &GameManger::Double_Reward);
  describeEvents(t);
  describeSequences(t);
}

}  // namespace sw
