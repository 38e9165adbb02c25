// Rebinding: a chosen key replaces the table's, a key taken from another action is swapped, and
// the capture takes the next key.
#include "platform/ui/key_bindings.h"

#include <gtest/gtest.h>

#include "platform/ui/input_map.h"
#include "platform/ui/key_names.h"

namespace sw {
namespace {

const char* kTable = R"({"bindings": [
  {"id": "up", "keys": ["W", "Up", "pad:dpup"], "action": "slider_step", "target": "X"},
  {"id": "down", "keys": ["S", "pad:dpdown"], "action": "slider_step", "target": "X"},
  {"id": "horn", "keys": ["H"], "action": "click", "target": "X"},
  {"id": "focus_up", "group": "menu", "keys": ["Up", "pad:dpup"], "action": "focus", "dir": "up"},
  {"keys": ["F9"], "action": "click", "target": "X"}
]})";

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& k : v) s += (s.empty() ? "" : " ") + k;
  return s;
}

// The actions come from the key table's one reading of its file.
struct KeyBindingsTest : ::testing::Test {
  void SetUp() override { engine.service<InputMap>().load(json::parse(kTable), "keys.json"); }
  Engine engine;
  KeyBindings& kb = engine.service<KeyBindings>();
};

TEST_F(KeyBindingsTest, AChosenKeyReplacesTheTablesAndATakenKeyIsSwapped) {
  EXPECT_EQ(kb.actions().size(), 4u) << "rows without an id are not offered";
  EXPECT_TRUE(kb.bind("horn", "j"));
  EXPECT_EQ(join(kb.keysOf("horn")), "J");
  // S belongs to "down": down keeps nothing else of its own, so it takes horn's old key.
  EXPECT_TRUE(kb.bind("horn", "S"));
  EXPECT_EQ(join(kb.keysOf("horn")), "S");
  EXPECT_EQ(join(kb.keysOf("down")), "J");
  // Up belongs to "up", which still has W: it keeps W. The menu's Up is another group.
  EXPECT_TRUE(kb.bind("down", "Up"));
  EXPECT_EQ(join(kb.keysOf("up")), "W");
  EXPECT_EQ(join(kb.keysOf("focus_up")), "Up");
  // Pad buttons are a slot of their own.
  EXPECT_TRUE(kb.bind("horn", "pad:dpup"));
  EXPECT_EQ(join(kb.padsOf("horn")), "pad:dpup");
  EXPECT_EQ(join(kb.padsOf("up")), "") << "up had no other pad button and horn had none to give";
  EXPECT_EQ(join(kb.keysOf("horn")), "S");
  EXPECT_FALSE(kb.bind("horn", "Wubble"));
  EXPECT_FALSE(kb.bind("nope", "K"));
  const int v = kb.version();
  kb.resetAll();
  EXPECT_GT(kb.version(), v);
  EXPECT_EQ(join(kb.keysOf("up")), "W Up");
  EXPECT_EQ(join(kb.padsOf("up")), "pad:dpup");
}

// The chosen key takes the first key's place: rebinding "up" to I used to drop its Up arrow too.
TEST_F(KeyBindingsTest, AChosenKeyKeepsTheActionsOtherKeys) {
  EXPECT_TRUE(kb.bind("up", "I"));
  EXPECT_EQ(join(kb.keysOf("up")), "I Up");
  EXPECT_TRUE(kb.bind("up", "Up"));
  EXPECT_EQ(join(kb.keysOf("up")), "Up") << "the chosen key is not listed twice";
  kb.restore("up", "I", "");
  EXPECT_EQ(join(kb.keysOf("up")), "I Up") << "as saved";
}

TEST_F(KeyBindingsTest, TheCaptureTakesTheNextKeyOnceAndEscapeCancels) {
  std::string got = "-";
  EXPECT_FALSE(kb.offerCapture("K"));
  kb.beginCapture([&](const std::string& k) { got = k; });
  EXPECT_TRUE(kb.capturing());
  EXPECT_TRUE(kb.offerCapture("K"));
  EXPECT_EQ(got, "K");
  EXPECT_FALSE(kb.offerCapture("L"));
  kb.beginCapture([&](const std::string& k) { got = k; });
  kb.offerCapture("Escape");
  EXPECT_EQ(got, "");
}

TEST(KeyNames, NumbersAreStableAndLabelsRead) {
  // Stored numbers bind: a saved choice must find the same key in every later build.
  EXPECT_EQ(keyCode("A"), 1);
  EXPECT_EQ(keyCode("w"), 23);
  EXPECT_EQ(keyNameOf(keyCode("left shift")), "Left Shift");
  EXPECT_EQ(keyNameOf(0), "");
  EXPECT_EQ(keyCode("Wubble"), 0);
  EXPECT_EQ(keyLabel("pad:rightshoulder"), "Pad RB");
  EXPECT_EQ(keyLabel("Space"), "Space");
}

}  // namespace
}  // namespace sw
