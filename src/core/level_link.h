// What the game folders ask of the level controller, so that none of them needs src/level.
#pragma once
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

class AudioSource;
class TrackTrain;
class CustomTrainController;

/// Why a level ended in failure, for the failed panel's cause line.
enum class FailCause { None, BufferStop, TimeUp, HurdleNotRevived };

/// The level controller as the zones, the goal, the countdown, the rival crossings and the ads
/// see it: the HUD pieces they show and hide, the station counts, the two ways a level ends and
/// the two rewards a video pays. GameManger (src/level) is
/// the one kind; it publishes itself here whenever it publishes GameManger.gm and .instance.
class LevelLink : public Behaviour {
 public:
  Ref<SceneObject> gamePlayPanel;     ///< the driving HUD
  Ref<SceneObject> gotLifePop;        ///< revive offer (option3 / skip)
  std::vector<Ref<SceneObject>> cam;  ///< gameplay cameras; element 3 is the gameplay rig
  Ref<TrackTrain> trainManager;
  Ref<sw::CustomTrainController> CustomTrainController;
  Ref<SceneObject> messageBox;
  Ref<Text> messageTxt;
  bool rewardcheck = false;  ///< a revive was granted: failed() backs up instead of failing
  int noOfStations = 0;
  int reached_Stations = 0;
  std::vector<Ref<SceneObject>> train_passengers;
  /// Metres from the mark at each counted stop (past positive), by station number - 1.
  std::vector<float> stopAccuracy;
  /// What ended this attempt, set by whoever calls failed() first.
  FailCause failCause = FailCause::None;
  /// Seconds the train ran over a speed limit in this attempt.
  float secondsOverLimit = 0;
  Ref<AudioSource> ai_trainM;  ///< the rival train's sound, played while a crossing warns
  bool oncereward = false;     ///< the video bonus was requested

  /// The single entry into failure.
  virtual void failed() = 0;
  /// Starts the completion sequence.
  virtual void Complete() = 0;
  /// The bonus video was watched: 500 coins more.
  virtual void Double_Reward() = 0;
  /// The revive video was watched: the train backs up and drives on.
  virtual void Revive() = 0;
  /// True while the revive offer shows: a revive video pays its revive only then.
  bool reviveOfferOpen() const { return gotLifePop && gotLifePop->activeSelf(); }

  /// The controller once its level has started (GameManger.gm); absent outside a level.
  static Ref<LevelLink> running;
  /// The controller once enabled (GameManger.instance); absent outside the gameplay scene.
  static Ref<LevelLink> enabled;
};

}  // namespace sw
