// The live modal covers, newest last.
#include "platform/ui/modal_cover.h"

#include <algorithm>
#include <vector>

namespace sw {
namespace {
std::vector<Ref<ModalCover>>& covers() {
  static std::vector<Ref<ModalCover>> v;
  return v;
}
}  // namespace

void ModalCover::onEnable() {
  covers().push_back(this);
}

void ModalCover::onDisable() {
  // Clears dead references along with this cover's own, so repeated enabling leaves no stale
  // entries.
  std::erase_if(covers(), [this](const Ref<ModalCover>& c) { return !c || c.get() == this; });
}

const SceneObject* activeModalCover() {
  auto& v = covers();
  std::erase_if(v, [](const Ref<ModalCover>& c) { return !c; });
  // Searches from the newest back, skipping a cover that is listed but not active, so an older one
  // that still shows is returned.
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if ((*it)->isActiveAndEnabled()) return &(*it)->object();
  return nullptr;
}

}  // namespace sw
