// The level controller: level start, pause, revive, failure, completion and leaving.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/level_link.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"
#include "platform/ui/controls.h"
#include "scripting/sequence_script.h"

namespace sw {

class AudioSource;

/// One per gameplay scene; its state is which panels show, the time scale and the master volume.
/// The fields and operations the track rules use come from LevelLink.
class GameManger : public LevelLink, public SequenceHost {
 public:
  // --- Level lifecycle ---
  Ref<SceneObject> preFail;        ///< shown 2.2 s after a failure
  Ref<SceneObject> failedPanel;    ///< shown 7 s after a failure
  Ref<SceneObject> CompletePanel;  ///< level-complete panel
  Ref<SceneObject> snowCamera;     ///< front camera while backing up after a revive
  Ref<SceneObject> winCam;         ///< victory camera of the completion sequence
  int currentLevel = 0;            ///< classic level index being played
  int currentLevelscnd = 0;        ///< cargo level index being played
  Ref<SceneObject> pausePanel;
  Ref<AudioSource> brakeAudioSource;  ///< plays brakeAudioClip for the one-shot brake
  Ref<AudioClip> brakeAudioClip;
  Ref<AudioSource> btnSound;  ///< the click; its volume follows "Sound"
  Ref<Slider> soundSlider;
  Ref<Slider> musicSlider;
  std::vector<Ref<SceneObject>> levelsArray;    ///< classic level roots, by index
  std::vector<Ref<SceneObject>> mode_2_leves;   ///< cargo level roots, by index
  std::vector<Ref<SceneObject>> trainSelected;  ///< train bodies, by train index
  std::vector<Ref<Text>> totalScore1;           ///< coin labels, refreshed every frame
  Ref<Text> stationNO;
  Ref<Text> failedCause;  ///< the failed panel's line naming what ended the attempt
  Ref<Text> gradeText;    ///< the complete panel's grade letter
  Ref<Text> driveText;    ///< the complete panel's line of stop accuracies and time over limits
  int grade = 0;          ///< this drive's grade, 1 (D) to 4 (A), once completed

  // --- Level start layout ---
  Ref<SceneObject> train;
  std::string skyboxRainy;  ///< overcast sky preset
  Ref<SceneObject> dirLight;
  Ref<SceneObject> snowCamSnowFall;
  Ref<SceneObject> snowCamSandEffect;
  Ref<SceneObject> snowCamRainEffect;
  std::vector<Ref<SceneObject>> splineArray;  ///< tracks; first child of each holds its path
  std::vector<Vec3> posArray;                 ///< train start positions
  Ref<Text> totalStations;

  // --- Scoring and results ---
  Ref<AudioSource> comp_Sound;
  int timeBonus = 0;
  int levelBonus = 0;
  int timeRemaining = 0;
  int levelTime = 0;
  int timeCompleted = 0;
  int totalScore = 0;
  int levelScore = 0;
  Ref<Text> rewardText;
  Ref<Text> timeText;
  Ref<Text> distanceTravelled;
  Ref<Button> doubleRewardBtn;  ///< the complete panel's video bonus: one bonus per completion
  float distanceDriven = 0;     ///< metres the train has run in this attempt, either way

  // --- Level events and rival trains (game_manger_events.cpp) ---
  // Crossing of classic level 3.
  Ref<SceneObject> redCrossLight, greenCrossLight;
  Ref<SceneObject> phatakPool;  ///< the gate arm; its Animator opens it
  Ref<SceneObject> hurdle;      ///< what the closed gate holds the train with
  Ref<SceneObject> camBurn, sedan;
  // Crossing of classic level 4.
  Ref<SceneObject> redCrossLight1, greenCrossLight1, phatakPool1, hurdle1, phatakTri1, camCross;
  Ref<SceneObject> moveCar1;  ///< the crossing car; its Animator drives it over
  // Crossing of classic level 5.
  Ref<SceneObject> redCrossLight2, greenCrossLight2, phatakPool2, hurdle2, phatakTri2;
  Ref<SceneObject> tractorLvl6;  ///< with an Animator and an AudioSource
  // Helicopters, road cars, crossing signals.
  Ref<SceneObject> heli2, heli3, helilvl7;
  Ref<SceneObject> heliLevl10;  ///< with an AudioSource and an Animator
  Ref<SceneObject> car1;        ///< with an Animator the scene leaves disabled
  Ref<SceneObject> carsParent;
  Ref<SceneObject> crossSignalLvl9, crossingSignal01, crossingSignal10;
  // Weather changes part-way.
  Ref<SceneObject> rain, rainAffect, snowFall, sandStorm;
  std::string skyboxSimple;  ///< sky preset set when the rain of cargo level 9 ends
  // Rival trains.
  Ref<SceneObject> lvl10Ai;  ///< classic level 9's rival train, with a Rigidbody

  // --- Level sequences (game_manger_sequences.cpp) ---
  Ref<SceneObject> skipBtn;  ///< shown in the middle of a cut scene; its press calls SkipCutScene
  Ref<SceneObject> sound;    ///< the cut-scene sound object, shown only during cut scenes
  Ref<AudioSource> bgMusic;  ///< the level's music, restarted at the end of each cut scene
  Ref<SceneObject> cam_btn;  ///< the HUD camera switch button
  /// The cameras, trigger zones and props the sequences name, each set by scene data as a field
  /// of its own name ("cameraLvl5", "camTrigger4", "helicopter").
  std::map<std::string, Ref<SceneObject>, std::less<>> sequenceObjects;

  /// The level's controller once its level has started; absent outside the gameplay scene.
  static Ref<GameManger> gm;
  /// The controller once enabled; absent outside the gameplay scene.
  static Ref<GameManger> instance;

  void onEnable() override;
  void onDestroy() override;
  void start() override;
  void update() override;
  void lateUpdate() override;

  /// Activates the chosen level root and train body, sends the start event, applies the layout.
  void UnlockLevel();
  /// Applies the chosen level record's start: stations, start position, track, weather.
  void SetPositions();
  /// The splineArray entry that holds a track's path object ("/Tracks/Track3/Path" is held by
  /// "/Tracks/Track3"); -1 when none does.
  int trackIndexOf(const std::string& trackPath) const;
  /// Playing to Paused: HUD hidden, silence, time scale 0.001.
  void Pause();
  /// Paused to Playing.
  void BackFromPause();
  /// Master volume from the sound slider; sounds the horn.
  void SoundBtnHud() override;
  /// SoundBtnHud, then the click.
  void PauseSound();
  /// Same as PauseSound.
  void PlusCoins();
  /// The click only; the camera manager cycles the view.
  void CameraSwitchBtnSound();
  /// One-shot brake: 5 off the rig's speed while the throttle is up; brake clip; throttle to 0.
  void Break();
  /// Records station k as the last one reached.
  void StationReached(int k);
  /// The single entry into failure; backs the train up instead while rewardcheck is set.
  void failed() override;
  /// Shows the pre-fail panel.
  void Delay_prefail();
  /// Shows the failed panel unless the failed or complete panel already shows.
  void Fail();
  /// Grants a revive: brake released, rewardcheck set, failed() backs the train up.
  void Revive() override;
  /// Ends the backing-up of a revive.
  void Stop();
  /// Ends the drive control's revive flag.
  void waitfor5();
  /// Revive offer: watch a video (or revive at once with no ad service).
  void option3();
  /// Revive offer: decline, ordinary failure.
  void skip();
  /// Starts the completion sequence.
  void Complete() override;
  void BackFromFailed();
  void BackFromComplete();
  /// Reloads the gameplay scene.
  void restart();
  /// Next level of the mode, or "Splash" after index 9.
  void next();
  /// Loads "Splash".
  void Home();
  /// Holds the train with the HUD brake at strength 5 (cut scenes and camera shots).
  void trainPre() override;
  /// Releases that hold: strengths back to 1 and pointer up.
  void trainPost() override;

  /// The completion sequence: victory shot, 2 s, result panel at time scale 0, progress saved.
  Sequence Completed();
  /// Computes the result, fills the panel texts, credits the reward (once per level attempt).
  void Score();
  /// timeBonus from the stored timeCompleted.
  void TimeBouns();
  /// A random distance figure for the complete panel.
  void Traveldistance();
  /// Requests the 500-coin bonus video.
  void Double_rewardAd();
  /// Credits the 500-coin bonus.
  void Double_Reward() override;

  // Level event switches (the level events' sequences are rows of scripting/level_events).
  /// Shows helilvl7.
  void HeliLvl7Active();
  /// Hides helilvl7.
  void HeliLvl7Deactive();
  /// Enables car1's Animator: the car drives off.
  void MoveCarLvl1();
  /// Shows carsParent.
  void CarsLvl6();
  /// Shows crossSignalLvl9.
  void CrossSignalLvl9();
  /// Shows crossingSignal10.
  void Crossignal10();
  /// Shows crossingSignal01.
  void CrossingSignal01();
  /// Shows rain.
  void Rain();
  /// Hides rain.
  void RainFalse();
  /// Hides rainAffect.
  void RainOff();
  /// Ends the rain of cargo level 9: sky skyboxSimple, rain effect hidden, sand effect shown.
  void RainLevel20Off();
  /// Shows snowFall.
  void SnowOn();
  /// Shows sandStorm.
  void SandOn();
  /// Hides sandStorm and switches the distance fog off.
  void SandOff();
  // --- Level sequences (game_manger_sequences.cpp) ---
  /// The skip button: stops the cut scenes, camera shots and level events (never the completion
  /// sequence), switches off the last enabled camera, shows the gameplay camera and the HUD.
  void SkipCutScene();
  /// Creates the camera tour without running it.
  Sequence CutSceneCamPos();
  /// The front camera instead of the gameplay camera, without the camera switch button.
  void FrontCamActive();
  /// The gameplay camera and its switch button again.
  void FrontCamDeactive();
  /// Creates a level sequence by its name without running it; throws for an unknown name.
  Sequence makeSequence(std::string_view name);
  /// Hands a level sequence to the runner, as its starter or the level data does. A cut scene or
  /// tour runs at most once a level, and only while the level is playing.
  void startLevelSequence(std::string_view name);
  /// Names of the level sequences started in this level and of those that ran to their end.
  const std::vector<std::string>& sequencesStarted() const { return sequencesStarted_; }
  const std::vector<std::string>& sequencesFinished() const { return sequencesFinished_; }

  // SequenceHost
  Behaviour& sequenceOwner() override { return *this; }
  SceneObject& sequenceObject(std::string_view field) override;
  AudioSource& sequenceMusic() override;
  Slider& sequenceThrottle() override;
  void sequenceFinished(const std::string& name) override;

  /// True once this level attempt has credited its completion reward.
  bool completionCredited() const { return completionCredited_; }

  static void describe(TypeInfo<GameManger>& t);
  /// The level events' part of the reflection table.
  static void describeEvents(TypeInfo<GameManger>& t);
  /// The member holding the level-event object that a script field names, or nullptr.
  using ObjectField = Ref<SceneObject> GameManger::*;
  static ObjectField eventObjectField(std::string_view field);

 private:
  void clickSound();
  void clearPendingRevive();
  void putBackOnRoute();
  void gradeDrive();
  void holdUnderCover();
  void hideRectBanner();
  void sendModeEvent(const std::string& suffix);
  SceneObject* camRig() const;
  bool playing() const;
  static void describeSequences(TypeInfo<GameManger>& t);
  bool completionCredited_ = false;
  bool bonusPaid_ = false;   // the complete panel's video bonus has been paid
  bool failing_ = false;     // an ordinary failure is under way: no completion any more
  bool completing_ = false;  // the completion sequence began: no failure any more
  bool reviveOfferWasOpen_ = false;
  bool holding_ = false;  // time stands still under the revive offer or a full-screen ad
  double heldScale_ = 1;  // the time scale it had before
  std::vector<std::string> sequencesStarted_;
  std::vector<std::string> sequencesFinished_;
};

}  // namespace sw
