// Key bindings through the stored values: key names as their stable numbers.
#include "core/stored_bindings.h"

#include <string>

#include "core/settings_keys.h"
#include "core/stored.h"
#include "platform/ui/key_bindings.h"
#include "platform/ui/key_names.h"

namespace sw {

namespace {
// 0 keeps the table's keys, -1 is an action left with none.
constexpr int kNoKey = -1;

std::string nameOf(int code) {
  return code == kNoKey ? std::string(kUnbound) : keyNameOf(code);
}
int codeOf(const std::string& name) {
  return name == kUnbound ? kNoKey : keyCode(name);
}
}  // namespace

void restoreKeyBindings(KeyBindings& bindings) {
  for (const KeyAction& a : bindings.actions())
    bindings.restore(a.id, nameOf(stored::getInt(keys::keyBinding(a.id))),
                     nameOf(stored::getInt(keys::padBinding(a.id))));
}

void saveKeyBindings(const KeyBindings& bindings) {
  for (const KeyAction& a : bindings.actions()) {
    stored::setInt(keys::keyBinding(a.id), codeOf(a.key));
    stored::setInt(keys::padBinding(a.id), codeOf(a.pad));
  }
}

}  // namespace sw
