// Key lookup for the stored values.
#include "core/settings_keys.h"

#include <cctype>

namespace sw::keys {

// Builds the full names of stored keys and recognises them again. The builders join a family
// prefix with a number or an action id; find goes the other way, trying kAll, kSettings and
// kDriver in turn, and isFloat takes the type from the entry found.
std::string unlockedTrain(int index) {
  return std::string(UnlockedTrainPrefix) + std::to_string(index);
}

std::string keyBinding(std::string_view actionId) {
  return std::string(KeyBindPrefix) + std::string(actionId);
}

std::string padBinding(std::string_view actionId) {
  return std::string(PadBindPrefix) + std::string(actionId);
}

namespace {
// An action id as the key table writes them: lower-case letters, digits and underscores.
bool isActionId(std::string_view s) {
  // Refusing the empty id means a bare "Key_" is no key.
  if (s.empty()) return false;
  for (char c : s)
    if (!(std::islower(static_cast<unsigned char>(c)) ||
          std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
      return false;
  return true;
}

// The result points into the table passed in, so nobody has to free it.
const KeyInfo* findIn(std::string_view key, const KeyInfo* begin, const KeyInfo* end) {
  for (const KeyInfo* p = begin; p != end; ++p) {
    const KeyInfo& k = *p;
    const std::string_view name = k.name;
    if (k.named) {
      if (key.size() > name.size() && key.substr(0, name.size()) == name &&
          isActionId(key.substr(name.size())))
        return &k;
      continue;
    }
    if (!k.indexed) {
      if (key == name) return &k;
      continue;
    }
    // A bare prefix is refused; the suffix needs at least one digit.
    if (key.size() <= name.size() || key.substr(0, name.size()) != name) continue;
    const std::string_view digits = key.substr(name.size());
    // Gives each index one spelling: "UnlockedTrain0" and "UnlockedTrain12" match,
    // "UnlockedTrain01" does not.
    bool ok = !(digits.size() > 1 && digits[0] == '0');
    for (char c : digits) ok = ok && std::isdigit(static_cast<unsigned char>(c));
    if (ok) return &k;
  }
  return nullptr;
}
}  // namespace

const KeyInfo* find(std::string_view key) {
  if (const KeyInfo* k = findIn(key, std::begin(kAll), std::end(kAll))) return k;
  if (const KeyInfo* k = findIn(key, std::begin(kSettings), std::end(kSettings))) return k;
  return findIn(key, std::begin(kDriver), std::end(kDriver));
}

std::string bestGrade(int mode, int index) {
  // Any mode but 2 counts as classic; mode 2 with index 3 gives "BestGradeCargo3".
  return std::string(mode == 2 ? BestGradeCargo : BestGradeClassic) + std::to_string(index);
}

bool isFloat(std::string_view key) {
  const KeyInfo* k = find(key);
  // An unknown key also gives false, so false does not prove an int key.
  return k && k->type == KeyType::Float;
}

}  // namespace sw::keys
