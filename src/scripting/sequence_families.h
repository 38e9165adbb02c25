// The families of level sequences in one list: what each holds, how the level starts its members.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scripting/sequence_script.h"

namespace sw {

/// One member of a family, by name.
struct SequenceEntry {
  std::string sequence;  ///< "CamLvl2", "CutScene01"
  std::string starter;   ///< the operation that starts it ("CamLvl2Action"); empty: its own name
  int mode = 0;          ///< the level it serves: 1 classic, 2 cargo, 0 none named
  int level = -1;        ///< 0..9 within the mode
};

/// A family: one table and one builder, and the rule for starting a member again.
struct SequenceFamily {
  std::string name;           ///< "camera shot", "cut scene", "camera tour"
  bool oncePerLevel = false;  ///< a member already started in this level is not started again
  std::vector<SequenceEntry> entries;
  std::function<SequenceScript(std::string_view sequence)> build;
};

/// Every family of level sequences. A new family (level events, rival trains) is one more entry.
const std::vector<SequenceFamily>& sequenceFamilies();
/// The family of a sequence and its entry, or nullopt for an unknown name.
std::optional<std::pair<const SequenceFamily*, const SequenceEntry*>> findSequence(
    std::string_view sequence);
/// The object fields that the scripts of every family name, beyond the host's shared fields,
/// each once; the strings live as long as the process.
const std::vector<std::string>& sequenceObjectFields();

}  // namespace sw
