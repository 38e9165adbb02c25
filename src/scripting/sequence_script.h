// The step vocabulary of the level's timed sequences, sequences as data, and the one player.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

class AudioSource;
class Slider;

/// What one action of a step does. A new kind goes here and gets one row in the kind table
/// (sequence_script.cpp); builders and tables then use it like the others.
enum class StepKind {
  Show,                    ///< the object and everything under it becomes active
  Hide,                    ///< ... inactive
  EnableTrigger,           ///< the object's trigger volume (its Collider) on
  DisableTrigger,          ///< ... off
  EnableAnimation,         ///< the object's Animator on
  DisableAnimation,        ///< ... off
  EnableAudio,             ///< the object's AudioSource on
  DisableAudio,            ///< ... off
  TrainPre,                ///< hold the train with the HUD brake at strength 5
  TrainPost,               ///< release that hold (acceleration 0.05)
  SetThrottle,             ///< the drive control's throttle slider to `value` (0..1)
  VelocityChange,          ///< an instant velocity change `vector` to the object's Rigidbody
  RelativeVelocityChange,  ///< ... `vector` in the body's own axes
  SetKinematic,            ///< the object's Rigidbody kinematic (`value` != 0) or not
  SetSky,                  ///< the sky preset `text`
  FogOff,                  ///< distance fog off
  SoundBtnHud,             ///< master volume from the sound slider, horn sample
  PlayMusic,               ///< the host's background music from its start after `value` seconds
};
/// The number of kinds; the kind table has one row for each, checked when it compiles.
inline constexpr size_t kStepKindCount = 18;

/// The kind's name as logs and tables write it ("show", "trainPre").
const char* stepKindName(StepKind k);
/// True for kinds that act on an object named by `field`.
bool stepKindNeedsObject(StepKind k);

/// One action: its kind, the host field naming the object it acts on, and its value.
struct StepAction {
  StepKind kind = StepKind::Show;
  std::string field;  ///< "cameraLvl5", "gamePlayPanel", "cam[3]"; empty for the train and sound
  float value = 0;
  Vec3 vector{0, 0, 0};
  std::string text;
};

/// Marks the step after which a sequence ends.
inline constexpr double kEndOfSequence = -1;

/// A step: its actions run in order in one go, then it waits `wait` seconds of scaled time
/// (kEndOfSequence: the sequence ends after it).
struct SequenceStep {
  std::vector<StepAction> actions;
  double wait = kEndOfSequence;
};

/// A whole sequence as data.
struct SequenceScript {
  std::string name;
  std::vector<SequenceStep> steps;
};

/// One line per step ("show cameraLvl5; wait 2"), for the log, the inspector and tests.
std::string describeScript(const SequenceScript& s);
/// Every object field the script names, each once, in first-use order.
std::vector<std::string> scriptFields(const SequenceScript& s);

/// The host's shared fields as scripts name them.
namespace hostField {
inline constexpr const char* kHud = "gamePlayPanel";      ///< the driving HUD
inline constexpr const char* kSkip = "skipBtn";           ///< the skip button
inline constexpr const char* kSound = "sound";            ///< the cut-scene sound object
inline constexpr const char* kGameplayCamera = "cam[3]";  ///< the gameplay camera rig
inline constexpr const char* kTourViews[3] = {"cam[0]", "cam[1]", "cam[2]"};
inline constexpr const char* kFrontCamera = "snowCamera";  ///< the front camera
inline constexpr const char* kCameraButton = "cam_btn";    ///< the HUD camera switch button
/// A field "tag:CityAiMove" names the first object carrying that tag when the script starts.
inline constexpr const char* kTagPrefix = "tag:";
}  // namespace hostField

/// What sequences act on: the level controller's fields and its train and sound hooks.
class SequenceHost {
 public:
  virtual ~SequenceHost() = default;
  /// The component that owns the running sequences.
  virtual Behaviour& sequenceOwner() = 0;
  /// The object a field names; throws MissingReference naming the field when it is not set.
  virtual SceneObject& sequenceObject(std::string_view field) = 0;
  virtual void trainPre() = 0;
  virtual void trainPost() = 0;
  virtual void SoundBtnHud() = 0;
  /// The background music that the closing steps restart.
  virtual AudioSource& sequenceMusic() = 0;
  /// The drive control's throttle slider.
  virtual Slider& sequenceThrottle() = 0;
  /// Called when a script has run its last step (not when it was stopped).
  virtual void sequenceFinished(const std::string& name) { (void)name; }
};

/// The group of every scripted level sequence: the skip button stops this group only.
inline constexpr const char* kScriptedSequences = "scripted";

/// Plays a script on its host. Every object is looked up before the first step, so a missing
/// field ends the start with one log line naming it and changes nothing in the scene.
Sequence playScript(SequenceHost& host, SequenceScript script);
/// Starts a script on its host's owner: named after it, in the kScriptedSequences group.
void startScript(SequenceHost& host, SequenceScript script);

/// Shorthand for builders and tables.
namespace steps {
StepAction show(std::string field);
StepAction hide(std::string field);
StepAction act(StepKind kind, std::string field = {}, float value = 0);
}  // namespace steps

}  // namespace sw
