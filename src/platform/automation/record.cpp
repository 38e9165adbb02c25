// Record text: writing line by line under a size bound, and strict reading with checks.
#include "platform/automation/record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/engine/portable.h"

namespace sw {
namespace {

// The writer and parseRecord() both start from this value and multiply by the same prime. Changing
// either number makes every record already written fail its checksum.
constexpr uint64_t kFnvBasis = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Folds the bytes of s into h, so a running sum can be continued piece by piece: hashing "ab"
// equals hashing "a" and then "b". The arithmetic is unsigned and wraps at 64 bits.
uint64_t fnv(uint64_t h, const std::string& s) {
  for (unsigned char c : s) h = (h ^ c) * kFnvPrime;
  return h;
}

// Pads to 16 digits because the checksum is compared as text: 255 is written as 00000000000000ff.
// The buffer has one more byte for the terminator.
std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

const char* const kInputs[] = {"down",   "up",   "click", "confirm", "drag",
                               "slider", "call", "field", "axis",    "script"};
// Kinds that may stand among the events but are not inputs: parseRecord() accepts them, while
// isRecordedInput() says false for them.
const char* const kNotes[] = {"note", "at", "station"};

bool known(const std::string& kind) {
  return isRecordedInput(kind) ||
         std::find(std::begin(kNotes), std::end(kNotes), kind) != std::end(kNotes);
}

// Words of a line: plain words, or double-quoted ones with \" and \\ inside.
std::vector<std::string> words(const std::string& line, bool& ok) {
  // Only a space separates words, so a tab stays inside its word. A quoted pair with nothing
  // between gives an empty word, which keeps the word count right. A quote opens a quoted word
  // only at the word's start; inside a plain word it is an ordinary character.
  std::vector<std::string> out;
  ok = true;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // A backslash takes the next character as it stands, so an escaped quote does not close
        // the word. As the last character of the line it has nothing to escape and is kept.
        if (line[i] == '\\' && i + 1 < line.size()) {
          w += line[i + 1];
          i += 2;
          continue;
        }
        if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        w += line[i++];
      }
      // The unfinished word is still returned; the caller must look at ok before using the list.
      if (!closed) ok = false;
    } else {
      while (i < line.size() && line[i] != ' ') w += line[i++];
    }
    out.push_back(std::move(w));
  }
  return out;
}

std::string joined(const std::vector<std::string>& ws) {
  std::string out;
  for (const auto& w : ws) out += (out.empty() ? "" : " ") + recordWord(w);
  return out;
}

bool wholeNumber(const std::string& s, uint64_t& v) {
  // The whole text must be the number: "12x" fails because the parse stops before the end, yet v
  // is already 12, so v counts only when this returns true. A minus sign fails too, as the type is
  // unsigned.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool intNumber(const std::string& s, long long& v) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool floatNumber(const std::string& s, float& v) {
  const auto r = fromChars(s.data(), s.data() + s.size(), v);
  // Infinity and not-a-number are refused even where the parse accepts their spelling.
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

std::string exact(double v) {
  char buf[40];
  const auto r = toChars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool doubleNumber(const std::string& s, double& v) {
  const auto r = fromChars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

}  // namespace

bool isRecordedInput(const std::string& kind) {
  return std::find(std::begin(kInputs), std::end(kInputs), kind) != std::end(kInputs);
}

std::string Record::result(const std::string& name) const {
  // The first of several equal names wins. An empty answer means either a missing name or an empty
  // value.
  for (const auto& [k, v] : results)
    if (k == name) return v;
  return {};
}

std::string recordWord(const std::string& w) {
  // An empty word must be quoted, or it would vanish from the line and shift the words after it.
  // For example, a "b" becomes "a \"b\"", which words() turns back into the same text. Line breaks
  // are the exception: they come back as spaces.
  const bool plain = !w.empty() && w.find_first_of(" \"\\\n\r\t") == std::string::npos;
  if (plain) return w;
  std::string out = "\"";
  for (char c : w) {
    if (c == '\n' || c == '\r') c = ' ';  // a line is one line, whatever a name holds
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string recordFloat(float v) {
  char buf[32];
  const auto r = toChars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

RecordWriter::RecordWriter(const RecordFacts& f, size_t maxBytes)
    : maxBytes_(maxBytes), sum_(kFnvBasis) {
  // Written without quoting, since parseRecord() first compares the raw start of the text with the
  // magic word. The format number must go up together with the reader when lines change their
  // meaning.
  line(std::string(kRecordMagic) + " " + std::to_string(kRecordFormat));
  line("# one fact or input a line; the format is told in the game's RECORDS.md");
  line("version " + recordWord(f.version));
  line("content " + recordWord(f.content));
  line("seed " + std::to_string(f.seed) + " " + std::to_string(f.draws));
  line("clock " + recordWord(f.clock));
  line("time " + exact(f.timeScale) + " " + exact(f.time) + " " + exact(f.realTime) + " " +
       exact(f.fixedAccumulator));
  line("device " + std::to_string(f.memoryMB) + " " + (f.network ? "online" : "offline"));
  line("scene " + recordWord(f.scene));
  // This line is written even with no names, and the reader takes any number of words after it,
  // including none.
  std::string lasting = "lasting";
  for (const auto& name : f.lasting) lasting += " " + recordWord(name);
  line(lasting);
  line("level " + recordWord(f.level));
  line("train " + std::to_string(f.train));
  // The type word goes before the value so the reader knows how to parse it: a key "coins" holding
  // 5 becomes store coins int 5.
  for (const auto& s : f.store)
    line("store " + recordWord(s.key) + " " +
         (s.isFloat ? "float " + recordFloat(s.f) : "int " + std::to_string(s.i)));
  for (const auto& [name, value] : f.statics)
    line("static " + recordWord(name) + " " + recordWord(value));
  // From here on the reader expects events, results or the end, so every start fact has to be
  // written above.
  line("begin");
}

// The line break is hashed too, in the same order as parseRecord() hashes it. Text added to text_
// by another way would break the checksum.
void RecordWriter::line(const std::string& l) {
  text_ += l;
  text_ += '\n';
  sum_ = fnv(sum_, l);
  sum_ = fnv(sum_, "\n");
}

bool RecordWriter::event(uint64_t frame, const std::string& kind,
                         const std::vector<std::string>& ws) {
  // Once one event has not fitted, later ones are refused even if they are shorter, so the record
  // holds an unbroken beginning of the run and no gaps.
  if (cut_ || finished_) return false;
  std::string l = std::to_string(frame) + " " + kind;
  if (!ws.empty()) l += " " + joined(ws);
  // The 1 is the line break. kTailRoom is held back because results() and finish() write their
  // lines without testing the bound.
  if (text_.size() + l.size() + 1 + kTailRoom > maxBytes_) {
    cut_ = true;
    return false;
  }
  // The events are written in the order given, not sorted. Callers must pass frames that never go
  // down, since parseRecord() refuses a step back.
  lastFrame_ = std::max(lastFrame_, frame);
  line(l);
  return true;
}

void RecordWriter::results(const std::vector<std::pair<std::string, std::string>>& named) {
  // Only the first call writes, because the reader refuses a second result line. A cut record
  // still takes its results.
  if (finished_ || hasResults_) return;
  hasResults_ = true;
  std::string l = "result";
  // The pair is quoted as one word and split at its first equals sign on reading: a=b=c gives name
  // a and value b=c. A name must therefore be non-empty and hold no equals sign.
  for (const auto& [k, v] : named) l += " " + recordWord(k + "=" + v);
  line(l);
}

const std::string& RecordWriter::finish(uint64_t frames) {
  if (finished_) return text_;
  finished_ = true;
  if (cut_) line("cut");
  // The count is raised to the last event's frame, as the reader refuses events past the end:
  // frames 100 with an event at 120 writes end 120. The checksum covers this line up to the sum
  // itself.
  const std::string end = "end " + std::to_string(std::max(frames, lastFrame_)) + " ";
  sum_ = fnv(sum_, end);
  text_ += end + hex(sum_) + "\n";
  return text_;
}

// Hands out only the text added since the previous call, so the pieces joined in order, the last
// taken after finish(), make up the whole record.
std::string RecordWriter::takeNew() {
  std::string out = text_.substr(flushed_);
  flushed_ = text_.size();
  return out;
}

// Reads in one pass and throws at the first thing wrong, so a caller never gets a half-read
// record. The checksum is compared only at the end line; until then the facts and events are
// checked for form alone.
Record parseRecord(const std::string& text, const std::string& name) {
  auto refuse = [&](const std::string& why) -> RecordRefused {
    return RecordRefused(name + ": " + why);
  };
  if (text.size() > kMaxRecordBytes)
    throw refuse("the record is " + std::to_string(text.size()) + " bytes, more than the " +
                 std::to_string(kMaxRecordBytes) + " a record may have");
  if (text.rfind(kRecordMagic, 0) != 0) throw refuse("this is not a Steelway record");
  Record r;
  uint64_t sum = kFnvBasis;
  size_t pos = 0;
  int n = 0;
  bool begun = false, ended = false, haveResults = false;
  std::vector<std::string> factsSeen;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    // Each line is written with its line break, so a last line without one means the text stops in
    // the middle.
    if (nl == std::string::npos)
      throw refuse("the record is cut short: line " + std::to_string(n + 1) +
                   " has no end (the record has no end line)");
    const std::string l = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++n;
    const std::string at = "line " + std::to_string(n) + ": ";
    if (ended) throw refuse(at + "text after the end line");
    bool ok = true;
    const auto w = words(l, ok);
    if (!ok) throw refuse(at + "a quoted word is not closed (the record is damaged)");
    if (n == 1) {
      long long format = 0;
      if (w.size() != 2 || w[0] != kRecordMagic || !intNumber(w[1], format))
        throw refuse("this is not a Steelway record");
      // Tested before any other line is read, so a record of another format is refused for that
      // reason and not for a line this reader does not know.
      if (format != kRecordFormat)
        throw refuse("the record is in format " + w[1] + "; this game reads format " +
                     std::to_string(kRecordFormat));
    } else if (!w.empty() && w[0] == "end") {
      uint64_t frames = 0;
      if (w.size() != 3 || !wholeNumber(w[1], frames))
        throw refuse(at + "expected 'end FRAMES CHECKSUM' (the record is damaged)");
      // Rebuilt from the word as it was read, to match what finish() hashed. The end line is left
      // out of the running sum below, since it carries the sum.
      const std::string head = "end " + w[1] + " ";
      if (hex(fnv(sum, head)) != w[2])
        throw refuse("the record is damaged: its checksum does not match its text");
      if (!begun) throw refuse(at + "the record ends before its inputs begin");
      for (const auto& e : r.events)
        if (e.frame > frames)
          throw refuse("an input at frame " + std::to_string(e.frame) + " lies past the end (" +
                       w[1] + " frames)");
      r.frames = frames;
      ended = true;
      continue;
    }
    // The raw line is hashed, not its words, so comments, blank lines and extra spaces count
    // towards the checksum as well.
    sum = fnv(sum, l);
    sum = fnv(sum, "\n");
    if (n == 1 || w.empty() || w[0][0] == '#') continue;
    if (!begun) {
      const std::string& k = w[0];
      auto need = [&](size_t count) {
        // The count leaves out the fact's own name: seed needs 2, so its line has 3 words.
        if (w.size() != count + 1)
          throw refuse(at + "'" + k + "' takes " + std::to_string(count) + " word(s)");
      };
      // These two may repeat, one line for each entry; any other fact may stand only once.
      if (k != "store" && k != "static") {
        if (std::find(factsSeen.begin(), factsSeen.end(), k) != factsSeen.end())
          throw refuse(at + "'" + k + "' is given twice");
        factsSeen.push_back(k);
      }
      if (k == "version") {
        need(1);
        r.facts.version = w[1];
      } else if (k == "content") {
        need(1);
        r.facts.content = w[1];
      } else if (k == "seed") {
        need(2);
        if (!wholeNumber(w[1], r.facts.seed) || !wholeNumber(w[2], r.facts.draws))
          throw refuse(at + "expected 'seed SEED DRAWS' with whole numbers");
      } else if (k == "clock") {
        need(1);
        r.facts.clock = w[1];
      } else if (k == "time") {
        need(4);
        if (!doubleNumber(w[1], r.facts.timeScale) || !doubleNumber(w[2], r.facts.time) ||
            !doubleNumber(w[3], r.facts.realTime) || !doubleNumber(w[4], r.facts.fixedAccumulator))
          throw refuse(at + "expected 'time SCALE SECONDS REALSECONDS PENDING'");
      } else if (k == "device") {
        need(2);
        long long mb = 0;
        // The upper limit, 1,073,741,824, keeps the value within a 32-bit int for the cast below.
        if (!intNumber(w[1], mb) || mb < 0 || mb > (1 << 30) ||
            (w[2] != "online" && w[2] != "offline"))
          throw refuse(at + "expected 'device MEGABYTES online|offline'");
        r.facts.memoryMB = static_cast<int>(mb);
        r.facts.network = w[2] == "online";
      } else if (k == "scene") {
        need(1);
        r.facts.scene = w[1];
      } else if (k == "lasting") {
        r.facts.lasting.assign(w.begin() + 1, w.end());
      } else if (k == "level") {
        need(1);
        r.facts.level = w[1];
      } else if (k == "train") {
        need(1);
        long long t = 0;
        if (!intNumber(w[1], t) || t < 0 || t > 1000) throw refuse(at + "expected a train index");
        r.facts.train = static_cast<int>(t);
      } else if (k == "store") {
        need(3);
        RecordFacts::Stored s;
        s.key = w[1];
        long long i = 0;
        if (w[2] == "float" && floatNumber(w[3], s.f)) {
          s.isFloat = true;
        } else if (w[2] == "int" && intNumber(w[3], i) && i >= INT32_MIN && i <= INT32_MAX) {
          s.i = static_cast<int32_t>(i);
        } else {
          throw refuse(at + "expected 'store KEY int|float VALUE' for '" + w[1] + "'");
        }
        r.facts.store.push_back(s);
      } else if (k == "static") {
        need(2);
        r.facts.statics.emplace_back(w[1], w[2]);
      } else if (k == "begin") {
        need(0);
        begun = true;
        // Only these five are required. Other facts may be missing and then keep the defaults of
        // RecordFacts.
        for (const char* must : {"version", "content", "seed", "scene", "level"})
          if (std::find(factsSeen.begin(), factsSeen.end(), must) == factsSeen.end())
            throw refuse(at + "the start facts lack '" + must + "'");
      } else {
        throw refuse(at + "unknown start fact '" + k + "'");
      }
      continue;
    }
    if (w[0] == "result") {
      if (haveResults) throw refuse(at + "a second result line");
      haveResults = true;
      for (size_t i = 1; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        if (eq == std::string::npos || eq == 0)
          throw refuse(at + "expected NAME=VALUE results, got '" + w[i] + "'");
        r.results.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
      }
      continue;
    }
    if (w[0] == "cut" && w.size() == 1) {
      r.cut = true;
      continue;
    }
    RecordEvent e;
    if (w.size() < 2 || !wholeNumber(w[0], e.frame))
      throw refuse(at + "expected 'FRAME KIND ...', got '" + l.substr(0, 60) + "'");
    // Equal frames are allowed: several inputs in one frame keep the order of their lines.
    if (!r.events.empty() && e.frame < r.events.back().frame)
      throw refuse(at + "frame " + w[0] + " comes after frame " +
                   std::to_string(r.events.back().frame) + " (the record is damaged)");
    if (!known(w[1])) throw refuse(at + "unknown input '" + w[1] + "'");
    e.kind = w[1];
    e.words.assign(w.begin() + 2, w.end());
    r.events.push_back(std::move(e));
  }
  // Catches a text that stops neatly after a whole line, which the missing line break test above
  // cannot see.
  if (!ended)
    throw refuse("the record is cut short: it stops after line " + std::to_string(n) +
                 " without its end line");
  return r;
}

Record readRecordFile(const std::filesystem::path& file) {
  std::error_code ec;
  const std::string name = file.string();
  if (!std::filesystem::is_regular_file(file, ec)) throw RecordRefused(name + ": no such record");
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw RecordRefused(name + ": cannot read the record (" + ec.message() + ")");
  // Checked before reading, so an oversized file is never loaded into memory. parseRecord() checks
  // the text again for callers that have no file.
  if (size > kMaxRecordBytes)
    throw RecordRefused(name + ": the record is " + std::to_string(size) +
                        " bytes, more than the " + std::to_string(kMaxRecordBytes) +
                        " a record may have");
  // Binary mode keeps the bytes as written; translated line ends would change the text under the
  // checksum.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw RecordRefused(name + ": cannot open the record");
  std::stringstream ss;
  ss << in.rdbuf();
  return parseRecord(ss.str(), name);
}

void checkRecordFits(const Record& r, const std::string& version, const std::string& content) {
  // Both identities must be equal as text; there is no notion of a compatible version. Parsing
  // does not call this, so a record can be read and inspected without fitting the running game.
  if (r.facts.version != version)
    throw RecordRefused("the record was made by version " + r.facts.version +
                        " of the game; this is version " + version);
  if (r.facts.content != content)
    throw RecordRefused("the record was made with other content (identity " + r.facts.content +
                        "; this game's content is " + content +
                        "): its levels may have changed since");
}

}  // namespace sw
