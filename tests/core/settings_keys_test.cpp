// The stored keys of the game: the twelve families of the table (the ten of saved progress, the
// analytics choice and the daily reward's date), their spellings, types and the train index rule.
#include "core/settings_keys.h"

#include <gtest/gtest.h>

#include <set>

#include "app/register_all.h"
#include "platform/automation/script.h"

namespace sw {
namespace {

// For an unknown key isFloat is false, so a lookalike must fail the lookup and must not be
// reported as a float.
struct KeyCase {
  const char* key;
  bool known;
  bool isFloat;
};

// Spellings bind: saved progress from earlier runs is found by these exact strings.
const KeyCase kKeys[] = {
    {"TotalScore", true, false},
    {"CurrentLevel", true, false},
    {"CurrentLevelmode2", true, false},
    {"TrainChosen", true, false},
    {"TrainSpeed", true, true},
    {"UnlockedTrain0", true, false},
    {"UnlockedTrain5", true, false},
    {"UnlockedTrain12", true, false},
    {"Music", true, true},
    {"Sound", true, true},
    {"Day", true, false},
    {"LastLogIn", true, false},
    {"LastLogInDate", true, false},
    {"UnlockedTrain", false, false},
    {"UnlockedTrain01", false, false},
    {"UnlockedTrain-1", false, false},
    {"UnlockedTrainX", false, false},
    {"totalscore", false, false},
    {"CurrentLevelMode2", false, false},
    {"LastLogin", false, false},
    {"", false, false},
};

// The indexed family needs a plain decimal index: the bare prefix, a leading zero, a minus sign
// and a letter are all refused. Matching is case-sensitive, and the empty string is no key. The
// trace names the failing key.
TEST(SettingsKeysTest, EveryKeyHasItsTypeAndLookalikesAreUnknown) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(keys::find(c.key) != nullptr, c.known);
    EXPECT_EQ(keys::isFloat(c.key), c.isFloat);
  }
}

// A set drops duplicates, so the table and the set having the same size proves the names distinct.
// For an indexed key, find returns the family's entry, whose name carries no number.
TEST(SettingsKeysTest, TheTableHoldsTwelveDistinctFamiliesWithOneIndexedFamily) {
  std::set<std::string> names;
  int indexed = 0;
  for (const auto& k : keys::kAll) {
    names.insert(k.name);
    indexed += k.indexed ? 1 : 0;
  }
  EXPECT_EQ(names.size(), 12u);
  EXPECT_EQ(std::size(keys::kAll), 12u);
  EXPECT_EQ(indexed, 1);
  EXPECT_STREQ(keys::find("UnlockedTrain3")->name, "UnlockedTrain");
}

// The index is written without padding, the same form that find accepts. Padding would make a key
// that the lookup refuses.
TEST(SettingsKeysTest, TrainKeysAreThePrefixAndTheDecimalIndex) {
  EXPECT_EQ(keys::unlockedTrain(0), "UnlockedTrain0");
  EXPECT_EQ(keys::unlockedTrain(5), "UnlockedTrain5");
  EXPECT_EQ(keys::unlockedTrain(10), "UnlockedTrain10");
}

TEST(SettingsKeysTest, TheAutomationWritesEachKeyWithItsOwnType) {
  // The hook is expected to be set once the types are registered. The assertion stops the test
  // before an unset hook could be called.
  registerAllTypes();
  ASSERT_TRUE(ScriptRunner::isFloatKey);
  EXPECT_TRUE(ScriptRunner::isFloatKey("TrainSpeed"));
  // This key is not in the list above, so the answer has to come from the index rule.
  EXPECT_FALSE(ScriptRunner::isFloatKey("UnlockedTrain2"));
}

}  // namespace
}  // namespace sw
