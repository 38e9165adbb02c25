// Record text: what is written reads back, and every kind of bad record is refused by name.
#include "platform/automation/record.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "../engine/engine_test_util.h"
#include "platform/automation/replay.h"

namespace sw {
namespace {

// The other tests lean on these values. The damage cases search the written text for pieces such
// as "train 2" and "TotalScore int 1200", so a value changed here must be changed there too.
// "Train simulation" and "classic 3" hold spaces and so exercise quoting, and 20.1f has no exact
// binary form, which makes it a real test of float round trips.
RecordFacts sampleFacts() {
  RecordFacts f;
  f.version = "1.2.3";
  f.content = "00112233aabbccdd";
  f.seed = 77;
  f.draws = 5;
  f.clock = "2026-12-31 21:00:00";
  f.memoryMB = 2048;
  f.network = true;
  f.scene = "Train simulation";
  f.lasting = {"AdsManager", "AudioManager"};
  f.level = "classic 3";
  f.train = 2;
  f.store = {{"TotalScore", false, 1200, 0}, {"TrainSpeed", true, 0, 20.1f}};
  f.statics = {{"Follower.reverseLock", "false"}};
  return f;
}

// Two events share frame 3 on purpose: equal frame numbers are in order, and a falling one is
// refused. The record ends at frame 12, after the last input at frame 9, so "9 up" can be edited
// to 1 (too early) or 99 (past the end).
std::string sampleText() {
  RecordWriter w(sampleFacts());
  w.event(0, "down", {"/Canvas/HUD/Brake"});
  w.event(3, "slider", {"/Canvas/HUD/Throttle", recordFloat(0.3f)});
  w.event(3, "script", {"load", "Train simulation"});
  w.event(9, "up", {"/Canvas/HUD/Brake"});
  w.results({{"outcome", "completed"}, {"time", "77"}, {"level", "classic 3"}});
  return w.finish(12);
}

// A record's text with one line replaced and its checksum made right again, as a person editing
// a record (or a newer game) would leave it: only the checks on meaning can refuse it.
std::string withLine(const std::string& text, const std::string& from, const std::string& to) {
  std::string t = text;
  const size_t at = t.find(from);
  // Names the text that was not found before replace throws on the bad position, which happens
  // when sampleFacts or sampleText changes without the edits that search them.
  EXPECT_NE(at, std::string::npos) << from;
  t.replace(at, from.size(), to);
  // The last "end " is taken, so the same letters earlier in the text cannot be mistaken for the
  // end line.
  const size_t end = t.rfind("end ");
  uint64_t h = 1469598103934665603ull;
  // The checksum covers the text up to and including the space after the end frame, here "end 12
  // ". The search for that space starts past "end " itself, and the old checksum is dropped.
  const std::string head = t.substr(0, t.find(' ', end + 4) + 1);
  for (unsigned char c : head) h = (h ^ c) * 1099511628211ull;
  // Sixteen hex digits and the terminating null; the zero padding keeps the checksum the same
  // width for small values.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return head + hex + "\n";
}

TEST(Record, WhatIsWrittenReadsBack) {
  const Record r = parseRecord(sampleText(), "sample");
  EXPECT_EQ(r.facts.version, "1.2.3");
  EXPECT_EQ(r.facts.seed, 77u);
  EXPECT_EQ(r.facts.draws, 5u);
  EXPECT_EQ(r.facts.scene, "Train simulation");
  EXPECT_EQ(r.facts.lasting, (std::vector<std::string>{"AdsManager", "AudioManager"}));
  EXPECT_EQ(r.facts.level, "classic 3");
  ASSERT_EQ(r.facts.store.size(), 2u);
  EXPECT_EQ(r.facts.store[1].f, 20.1f);  // bit for bit
  EXPECT_TRUE(r.facts.network);
  ASSERT_EQ(r.events.size(), 4u);
  EXPECT_EQ(r.events[1].frame, 3u);
  // Event words stay text: recordFloat(0.3f) was written as the short "0.3", not with the digits
  // of the nearest float.
  EXPECT_EQ(r.events[1].words[1], "0.3");
  EXPECT_EQ(r.events[2].words, (std::vector<std::string>{"load", "Train simulation"}));
  EXPECT_EQ(r.frames, 12u);
  EXPECT_EQ(r.result("level"), "classic 3");
  EXPECT_FALSE(r.cut);
}

TEST(Record, BadRecordsAreRefusedNamingWhatIsWrong) {
  const std::string good = sampleText();
  // Cuts exactly before the end line, so the remaining lines are whole and the missing end is the
  // sole sign of loss.
  const std::string noEnd = good.substr(0, good.rfind("end "));
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  // Cases built with withLine carry a right checksum and so reach the checks on meaning; the
  // damaged byte and the text after the end keep the old one. The oversized text is all '#', which
  // is no record either, so its expected message also pins that the size is checked before the
  // heading.
  const Case cases[] = {
      {"foreign", "PNG\x89 not a record\n", "not a Steelway record"},
      {"empty", "", "not a Steelway record"},
      {"another format", withLine(good, "steelway-record 1", "steelway-record 2"),
       "format 2; this game reads format 1"},
      {"damaged byte", std::string(good).replace(good.find("TotalScore"), 1, "X"),
       "checksum does not match"},
      {"truncated at a line", noEnd, "cut short"},
      {"truncated inside a line", good.substr(0, good.find("Brake") + 3), "cut short"},
      {"text after the end", good + "0 down /x\n", "after the end line"},
      {"frames out of order", withLine(good, "9 up", "1 up"), "comes after frame 3"},
      {"unknown input", withLine(good, "9 up", "9 teleport"), "unknown input 'teleport'"},
      {"a fact missing", withLine(good, "level \"classic 3\"\n", ""), "lack 'level'"},
      {"a fact twice", withLine(good, "train 2", "train 2\ntrain 3"), "'train' is given twice"},
      {"a bad store value", withLine(good, "TotalScore int 1200", "TotalScore int 1.5"),
       "store KEY int|float VALUE"},
      {"an open quote",
       withLine(good, "\"Train simulation\"\nlasting", "\"Train simulation\nlasting"),
       "quoted word is not closed"},
      {"an input past the end", withLine(good, "9 up", "99 up"), "lies past the end"},
      {"too large", std::string(kMaxRecordBytes + 1, '#'), "more than the 1048576"},
  };
  for (const Case& c : cases) {
    try {
      parseRecord(c.text, "r.rec");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const RecordRefused& e) {
      // A fragment is compared, so the wording around it may change freely, but the part that
      // names the fault may not.
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
          << c.what << ": " << e.what();
      // rfind with position 0 is a starts-with test: the message must open with the name given to
      // parseRecord.
      EXPECT_EQ(std::string(e.what()).rfind("r.rec: ", 0), 0u) << c.what << ": " << e.what();
    }
  }
}

TEST(Record, AnotherVersionOrChangedContentIsRefusedSayingWhichDiffers) {
  const Record r = parseRecord(sampleText(), "sample");
  EXPECT_NO_THROW(checkRecordFits(r, "1.2.3", "00112233aabbccdd"));
  try {
    checkRecordFits(r, "1.2.4", "00112233aabbccdd");
    ADD_FAILURE();
  } catch (const RecordRefused& e) {
    // The whole message is pinned here, and it has no file name in front, unlike the refusals from
    // parseRecord.
    EXPECT_STREQ(e.what(),
                 "the record was made by version 1.2.3 of the game; this is version 1.2.4");
  }
  try {
    checkRecordFits(r, "1.2.3", "ffff000011112222");
    ADD_FAILURE();
  } catch (const RecordRefused& e) {
    EXPECT_NE(std::string(e.what()).find("other content (identity 00112233aabbccdd"),
              std::string::npos)
        << e.what();
  }
}

// The content identity a record carries: pinned on a small folder so records made by earlier
// builds still fit (names sort by their bytes, a linked file counts, a linked folder does not),
// and moved by one changed byte.
TEST(Record, TheContentIdentityIsTheSameAsEarlierBuildsAndFollowsEveryByte) {
  test::TempDir dir;
  dir.write("levels/a.json", "{\"name\": \"Yard\", \"children\": []}\n");
  dir.write("levels/events/b.json", "abc");
  dir.write("zero", "");
  dir.write("Upper.txt", "0123456789abcdef");
  std::filesystem::create_directories(dir.path / "empty");
  EXPECT_EQ(contentIdentityOf(dir.path), "da26b1744c52ebb5");
  std::filesystem::create_symlink("../Upper.txt", dir.path / "levels/link.txt");
  std::filesystem::create_directory_symlink("../levels", dir.path / "empty/dirlink");
  EXPECT_EQ(contentIdentityOf(dir.path), "567a7144a71afc9f");
  // The new text has the same length as the old, so a identity built from names and sizes alone
  // would miss the change.
  dir.write("levels/events/b.json", "abd");
  EXPECT_NE(contentIdentityOf(dir.path), "567a7144a71afc9f");
  // A missing folder does not throw. Its identity is the starting value of the hash in withLine
  // written in hex, as nothing was mixed into it.
  EXPECT_EQ(contentIdentityOf(dir.path / "missing"), "14650fb0739d0383");
}

// The loop stops at the first refused event, so f is both the number of events accepted (frames 0
// to f - 1) and the frame of the refused one. The event count read back must equal f, which shows
// the refused event left nothing behind.
TEST(Record, ADriveAtTheSizeBoundIsCutThereAndStillReads) {
  const size_t bound = 4096;
  RecordWriter w(sampleFacts(), bound);
  uint64_t f = 0;
  while (w.event(f, "slider", {"/Canvas/HUD/Throttle", recordFloat(0.25f)})) ++f;
  EXPECT_TRUE(w.cut());
  EXPECT_FALSE(w.event(f + 1, "up", {"/x"}));  // nothing after the cut
  w.results({{"outcome", "driving"}});
  const std::string& text = w.finish(f + 10);
  // The results and the end line were added after the cut, so the writer must stop taking events
  // early enough to leave room for them.
  EXPECT_LE(text.size(), bound);
  const Record r = parseRecord(text, "cut");
  EXPECT_TRUE(r.cut);
  EXPECT_EQ(r.events.size(), f);
  EXPECT_EQ(r.frames, f + 10);
}

TEST(Record, ARecordOfExactlyTheBoundReadsAndOneByteMoreDoesNot) {
  // Padded with comment lines before the end, checksum made right, to exactly the bound.
  const std::string good = sampleText();
  std::string head = good.substr(0, good.rfind("end "));
  // The end line takes 7 + 16 + 1 = 24 bytes. The 4 spare bytes make the cheap loop below stop
  // with the text 4 bytes short of the bound.
  const size_t tail = 24 + 4;  // "end 12 " + 16 hex digits + newline, with room to spare
  std::string pad = "#";
  while (head.size() + pad.size() + 1 + tail < kMaxRecordBytes) pad += "x";
  std::string text = withLine(good, "begin\n", "begin\n" + pad + "\n");
  // Adds the last 4 bytes one at a time. Each round hashes the whole text again, which is why the
  // long padding is done beforehand without withLine.
  while (text.size() < kMaxRecordBytes) {
    pad += "x";
    text = withLine(good, "begin\n", "begin\n" + pad + "\n");
  }
  ASSERT_EQ(text.size(), kMaxRecordBytes);
  // The padding is a comment line, so the four sample events must still be all that is read.
  EXPECT_EQ(parseRecord(text, "full").events.size(), 4u);
  pad += "x";
  EXPECT_THROW(parseRecord(withLine(good, "begin\n", "begin\n" + pad + "\n"), "over"),
               RecordRefused);
}

TEST(Record, WordsWithSpacesQuotesAndBackslashesSurvive) {
  RecordWriter w(sampleFacts());
  const std::string odd = "a \"quoted\" name\\with slash";
  w.event(1, "click", {odd});
  // An empty word must be written in a form that reads back as a word, or the click would lose its
  // argument.
  w.event(2, "click", {""});
  const Record r = parseRecord(w.finish(3), "odd");
  EXPECT_EQ(r.events[0].words[0], odd);
  EXPECT_EQ(r.events[1].words[0], "");
}

}  // namespace
}  // namespace sw
