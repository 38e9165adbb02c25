// Key lookup for the stored values.
#include "core/settings_keys.h"

#include <cctype>

namespace sw::keys {

std::string unlockedTrain(int index) {
  return std::string(UnlockedTrainPrefix) + std::to_string(index);
}

const KeyInfo* find(std::string_view key) {
  for (const KeyInfo& k : kAll) {
    const std::string_view name = k.name;
    if (!k.indexed) {
      if (key == name) return &k;
      continue;
    }
    if (key.size() <= name.size() || key.substr(0, name.size()) != name) continue;
    const std::string_view digits = key.substr(name.size());
    bool ok = !(digits.size() > 1 && digits[0] == '0');
    for (char c : digits) ok = ok && std::isdigit(static_cast<unsigned char>(c));
    if (ok) return &k;
  }
  return nullptr;
}

bool isFloat(std::string_view key) {
  const KeyInfo* k = find(key);
  return k && k->type == KeyType::Float;
}

}  // namespace sw::keys
