// The gameplay view cycler: one button steps through the views, tunnels switch them on their own.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// Cycles the camera views of the gameplay scene and applies the tunnel view rule.
class CamManager : public Behaviour {
 public:
  bool isTunnel = false;                           ///< the train is inside a tunnel
  int defaultCamIndex = 0;                         ///< view shown by reset
  int currentCamIndex = 2;                         ///< current view; defaultCamIndex once started
  int camIndexBeforeTunnel = 0;                    ///< view in use when the last tunnel was entered
  std::vector<Ref<SceneObject>> allCameras;        ///< view rigs, one per view
  std::vector<Ref<SceneObject>> allActualCameras;  ///< view anchors, same order
  std::vector<Ref<SceneObject>> tunnelCameras;     ///< view rigs used inside tunnels
  std::vector<Ref<SceneObject>> tunnelActualCameras;  ///< their anchors
  Ref<SceneObject> currentCamera;                     ///< the rig last shown
  Ref<SceneObject> driverCharacter;  ///< the driver figure, seen from views 1 and 3
  Ref<SceneObject> mainCamera;       ///< attached under the current view's anchor

  /// The manager of the running scene once it has started; absent otherwise.
  static Ref<CamManager> _instance;

  void start() override;

  /// Next view of the current list (tunnel lists inside a tunnel); sets the driver figure.
  void switchCam();
  /// Tunnel entry zone: isTunnel = true, then the tunnel rule.
  void inToTheTunnel();
  /// Tunnel exit zone: isTunnel = false, then the tunnel rule.
  void outOfTheTunnel();
  /// Entering: views 0, 1 and 3 stay, others go to view 1. Leaving: back to the view before.
  void autoSwitchInTunnel();
  /// Back to defaultCamIndex with every other rig hidden.
  void reset();
  /// Sets the orbit cameras' shared drag flag.
  void rotateIt(bool value);

  /// Calls resetRotation on every orbit camera on an active object of the loaded scenes.
  static void resetOrbitCameras(Engine& engine);

  static void describe(TypeInfo<CamManager>& t);
};

}  // namespace sw
