// The input tap's hooks, empty until a recorder or a watched replay sets them.
#include "platform/ui/input_tap.h"

namespace sw {
std::function<void(const std::string&, const std::vector<std::string>&)> InputTap::observer;
std::function<bool(const SceneObject*)> InputTap::gate;
bool InputTap::replaying = false;
}  // namespace sw
