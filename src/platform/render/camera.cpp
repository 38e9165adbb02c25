// Cameras and the enabled-camera list the cut-scene skip and the renderer read.
#include "platform/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/light.h"

namespace sw {
namespace {
// In enable order; a camera is moved to the back each time it is enabled again.
std::vector<Ref<Camera>>& enabledList() {
  static std::vector<Ref<Camera>> list;
  return list;
}
void forget(Camera* c) {
  auto& l = enabledList();
  std::erase_if(l, [c](const Ref<Camera>& r) { return !r || r.get() == c; });
}
}  // namespace

void Camera::awake() {
  engine().service<RenderSceneReset>();
}

void Camera::onEnable() {
  forget(this);
  enabledList().push_back(this);
}
void Camera::onDisable() {
  forget(this);
}
void Camera::onDestroy() {
  forget(this);
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (auto& r : enabledList())
    if (Camera* c = r.get(); c && !c->destroyed() && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

Camera* Camera::current() {
  Camera* best = nullptr;
  for (Camera* c : allCameras())
    if (!best || c->depth >= best->depth) best = c;
  return best;
}

glm::mat4 Camera::viewMatrix() const {
  const Vec3 p = object().position();
  const Quat q = object().rotation();
  // The world is left-handed (+X right, +Y up, +Z forward), so the view is too.
  return glm::lookAtLH(p, p + q * kForward, q * kUp);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  const float n = std::max(0.01f, nearClipPlane), f = std::max(n + 0.01f, farClipPlane);
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)),
                               std::max(aspect, 0.01f), n, f);
}

void Camera::describe(TypeInfo<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth);
}

}  // namespace sw
