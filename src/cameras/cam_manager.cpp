// View cycling and the tunnel view rule of the gameplay camera.
#include "cameras/cam_manager.h"

#include <stdexcept>

#include "cameras/custom_cam_orbit.h"

namespace sw {

// Moves the main camera between view rigs by switching one rig on and parenting the camera to the
// anchor at the same index, so each rig list must line up with its anchor list. Manual cycling
// uses the tunnel lists while isTunnel is set, whereas the automatic switches on entry and exit
// work on the outside lists. Both share currentCamIndex, which is how a view picked inside a
// tunnel carries over to the outside.
Ref<CamManager> CamManager::_instance;

namespace {

SceneObject& entry(const std::vector<Ref<SceneObject>>& list, int index, const char* field) {
  return *sceneEntry(list, index, field);
}

void hideAll(const std::vector<Ref<SceneObject>>& rigs) {
  for (const auto& rig : rigs) rig->setActive(false);
}

}  // namespace

// Records the default index only; no rig is activated and the camera is not reparented here.
void CamManager::start() {
  _instance = this;
  currentCamIndex = defaultCamIndex;
}

void CamManager::resetOrbitCameras(Engine& engine) {
  // Matches are gathered first and reset after the walk, so resetRotation never runs in the middle
  // of the traversal.
  std::vector<CustomCamOrbit*> found;
  engine.walk([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    for (CustomCamOrbit* c : o.getAll<CustomCamOrbit>()) found.push_back(c);
  });
  for (CustomCamOrbit* c : found) c->resetRotation();
}

// Advances from the first active rig in the current list rather than from currentCamIndex. When no
// rig there is active, the view stays put and only the driver's visibility is refreshed.
void CamManager::switchCam() {
  resetOrbitCameras(engine());
  const auto& rigs = isTunnel ? tunnelCameras : allCameras;
  const auto& anchors = isTunnel ? tunnelActualCameras : allActualCameras;
  const char* rigsName = isTunnel ? "tunnelCameras" : "allCameras";
  const char* anchorsName = isTunnel ? "tunnelActualCameras" : "allActualCameras";

  int active = -1;
  for (size_t i = 0; i < rigs.size(); ++i)
    if (rigs[i]->activeInHierarchy()) {
      active = static_cast<int>(i);
      break;
    }
  if (active >= 0) {
    rigs[static_cast<size_t>(active)]->setActive(false);
    // Wraps at the end: with four rigs, index 3 gives (3 + 1) % 4 = 0.
    const int next = (active + 1) % static_cast<int>(rigs.size());
    currentCamIndex = next;
    SceneObject& rig = entry(rigs, next, rigsName);
    currentCamera = &rig;
    rig.setActive(true);
    mainCamera->setParent(&entry(anchors, next, anchorsName), true);
    // Tunnel view 2 stands for the outside view 3, so the driver shows and leaving keeps it.
    if (isTunnel && next == 2) currentCamIndex = 3;
  }
  driverCharacter->setActive(currentCamIndex == 1 || currentCamIndex == 3);
}

void CamManager::inToTheTunnel() {
  isTunnel = true;
  autoSwitchInTunnel();
}

void CamManager::outOfTheTunnel() {
  isTunnel = false;
  autoSwitchInTunnel();
}

// Entering keeps views 0, 1 and 3 and moves any other to view 1. Leaving activates the outside rig
// for the resulting index. The callers set isTunnel first, since it selects the branch.
void CamManager::autoSwitchInTunnel() {
  if (isTunnel) {
    // Saved before the index can be forced to 1, because the exit branch needs the original view.
    camIndexBeforeTunnel = currentCamIndex;
    resetOrbitCameras(engine());
    if (currentCamIndex == 0 || currentCamIndex == 1 || currentCamIndex == 3) return;
    hideAll(allCameras);
    currentCamIndex = 1;
    SceneObject& rig = entry(allCameras, 1, "allCameras");
    currentCamera = &rig;
    rig.setActive(true);
    mainCamera->setParent(&entry(allActualCameras, 1, "allActualCameras"), true);
    return;
  }
  resetOrbitCameras(engine());
  hideAll(allCameras);
  // Only views that entry replaced are restored: going in on 5 switches to 1, and coming out
  // returns to 5 whatever was picked inside. Going in on 0 and cycling to tunnel view 2 stores 3,
  // so outside view 3 follows.
  if (camIndexBeforeTunnel == 2 || camIndexBeforeTunnel >= 4)
    currentCamIndex = camIndexBeforeTunnel;
  SceneObject& rig = entry(allCameras, currentCamIndex, "allCameras");
  currentCamera = &rig;
  rig.setActive(true);
  mainCamera->setParent(&entry(allActualCameras, currentCamIndex, "allActualCameras"), true);
}

// Hides every outside rig before showing the default one, so a previously chosen rig does not stay
// active beside it.
void CamManager::reset() {
  hideAll(allCameras);
  resetOrbitCameras(engine());
  entry(allCameras, defaultCamIndex, "allCameras").setActive(true);
  currentCamIndex = defaultCamIndex;
  mainCamera->setParent(&entry(allActualCameras, defaultCamIndex, "allActualCameras"), true);
}

// Sets one static flag, so the change reaches all orbit cameras at once, not just the current one.
void CamManager::rotateIt(bool value) {
  CustomCamOrbit::RotateIt = value;
}

void CamManager::describe(TypeInfo<CamManager>& t) {
  t.field("isTunnel", &CamManager::isTunnel)
      .staticField("_instance", &CamManager::_instance)
      .field("defaultCamIndex", &CamManager::defaultCamIndex)
      .field("currentCamIndex", &CamManager::currentCamIndex)
      .field("camIndexBeforeTunnel", &CamManager::camIndexBeforeTunnel)
      .field("allCameras", &CamManager::allCameras)
      .field("allActualCameras", &CamManager::allActualCameras)
      .field("tunnelCameras", &CamManager::tunnelCameras)
      .field("tunnelActualCameras", &CamManager::tunnelActualCameras)
      .field("currentCamera", &CamManager::currentCamera)
      .field("driverCharacter", &CamManager::driverCharacter)
      .field("mainCamera", &CamManager::mainCamera)
      .op("switchCam", &CamManager::switchCam)
      .op("inToTheTunnel", &CamManager::inToTheTunnel)
      .op("outOfTheTunnel", &CamManager::outOfTheTunnel)
      .op("autoSwitchInTunnel", &CamManager::autoSwitchInTunnel)
      .op("reset", &CamManager::reset)
      .op("rotateIt", &CamManager::rotateIt);
}

}  // namespace sw
