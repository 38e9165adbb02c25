// Rebinding: effective keys, swaps inside a group, and the one-shot key capture.
#include "platform/ui/key_bindings.h"

#include <algorithm>

#include "platform/ui/key_names.h"

namespace sw {

void KeyBindings::setActions(std::vector<KeyAction> actions) {
  actions_ = std::move(actions);
  ++version_;
}

const KeyAction* KeyBindings::find(const std::string& id) const {
  for (const KeyAction& a : actions_)
    if (a.id == id) return &a;
  return nullptr;
}

KeyAction* KeyBindings::findMutable(const std::string& id) {
  return const_cast<KeyAction*>(find(id));
}

// A choice takes the place of the table's first key; the action's other keys stay (rebinding
// "Throttle up" to I used to drop the Up arrow too), except one another action of its group has
// been given since.
std::vector<std::string> KeyBindings::effective(const KeyAction& a, bool pad) const {
  const std::string& chosen = pad ? a.pad : a.key;
  const std::vector<std::string>& table = pad ? a.defaultPads : a.defaultKeys;
  if (chosen == kUnbound) return {};
  if (chosen.empty()) return table;
  std::vector<std::string> out{chosen};
  for (size_t i = 1; i < table.size(); ++i) {
    const std::string& k = table[i];
    if (k == chosen) continue;
    const bool taken = std::any_of(actions_.begin(), actions_.end(), [&](const KeyAction& o) {
      return &o != &a && o.group == a.group && (pad ? o.pad : o.key) == k;
    });
    if (!taken) out.push_back(k);
  }
  return out;
}

std::vector<std::string> KeyBindings::keysOf(const std::string& id) const {
  const KeyAction* a = find(id);
  return a ? effective(*a, false) : std::vector<std::string>{};
}

std::vector<std::string> KeyBindings::padsOf(const std::string& id) const {
  const KeyAction* a = find(id);
  return a ? effective(*a, true) : std::vector<std::string>{};
}

bool KeyBindings::bind(const std::string& id, const std::string& name) {
  KeyAction* a = findMutable(id);
  const int code = keyCode(name);
  if (!a || !code) return false;
  const std::string canonical = keyNameOf(code);
  const bool pad = isPadKey(canonical);
  // Triggers serve both: a hold row takes one past half travel as a button.
  const bool stick = isPadAxis(canonical) && canonical.find("trigger") == std::string::npos;
  if (a->axis ? !isPadAxis(canonical) : stick) return false;
  // This action's old keys are read before any slot changes, because a swap may hand the first of
  // them to the other action.
  const std::vector<std::string> old = pad ? padsOf(id) : keysOf(id);
  for (KeyAction& other : actions_) {
    if (other.id == id || other.group != a->group) continue;
    const std::vector<std::string> theirs = pad ? padsOf(other.id) : keysOf(other.id);
    if (std::find(theirs.begin(), theirs.end(), canonical) == theirs.end()) continue;
    // The other action keeps a key of its own if it had another, else takes this one's old key.
    std::string& slot = pad ? other.pad : other.key;
    auto keep = std::find_if(theirs.begin(), theirs.end(),
                             [&](const std::string& k) { return k != canonical; });
    // Say this action has W and takes S. If the other had S and Down, it keeps Down; if it had
    // only S, it gets W. With no old key to give, it becomes unbound. The slot holds one name, so
    // further keys of the other action are dropped.
    slot = keep != theirs.end() ? *keep : old.empty() ? std::string(kUnbound) : old.front();
  }
  (pad ? a->pad : a->key) = canonical;
  ++version_;
  return true;
}

void KeyBindings::restore(const std::string& id, const std::string& key, const std::string& pad) {
  KeyAction* a = findMutable(id);
  if (!a) return;
  // kUnbound is not in the name table and would come back empty, so it bypasses the lookup. An
  // unknown name does come back empty, which means the defaults.
  const std::string k = key == kUnbound ? key : keyNameOf(keyCode(key));
  const std::string p = pad == kUnbound ? pad : keyNameOf(keyCode(pad));
  // Each slot takes only its own kind: a pad name saved as the key, or a keyboard name saved as
  // the pad, falls back to the defaults.
  a->key = isPadKey(k) ? std::string() : k;
  a->pad = p == kUnbound || isPadKey(p) ? p : std::string();
  ++version_;
}

void KeyBindings::resetAll() {
  for (KeyAction& a : actions_) a.key.clear(), a.pad.clear();
  ++version_;
}

void KeyBindings::beginCapture(std::function<void(const std::string&)> done) {
  // A capture that is still pending is replaced without being called.
  capture_ = std::move(done);
}

bool KeyBindings::offerCapture(const std::string& name) {
  if (!capture_) return false;
  // The callback is moved out and the member cleared before the call, so the callback can begin
  // another capture without it being wiped afterwards.
  auto done = std::move(capture_);
  capture_ = nullptr;
  // Escape is consumed too: the callback gets an empty name and the caller still sees true.
  done(name == "Escape" ? std::string() : name);
  return true;
}

}  // namespace sw
