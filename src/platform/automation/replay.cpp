// Recording inputs through the input tap, and applying them again frame by frame.
#include "platform/automation/replay.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/automation/automation.h"
#include "platform/automation/script.h"
#include "platform/device/device.h"
#include "platform/device/device_facts.h"
#include "platform/engine/content.h"
#include "platform/engine/json_read.h"
#include "platform/engine/log.h"
#include "platform/store/settings_store.h"
#include "platform/ui/input.h"
#include "platform/ui/input_tap.h"
#include "platform/ui/pointer_router.h"

namespace sw {

// These hooks tie the recorder to the game's rules. They start empty and each use below tests its
// hook first, so without one the matching fact, note or check is simply left out.
std::function<std::string()> RecordHooks::chosenLevel;
std::function<void(const std::string&)> RecordHooks::chooseLevel;
std::function<int()> RecordHooks::chosenTrain;
std::function<std::string()> RecordHooks::runningLevel;
std::function<RecordResults(Engine&)> RecordHooks::results;
std::function<float(Engine&)> RecordHooks::routePosition;

namespace {

// Recorders share the one tap: a whole run and the drive inside it record side by side.
std::vector<InputRecorder*>& recorders() {
  // A local static is built on first use, so it exists however early the first recorder is made.
  static std::vector<InputRecorder*> r;
  return r;
}
Replayer*& currentReplayer() {
  // Holds the replayer started or armed last; a replayer's destructor clears it only if it is
  // still the one named here.
  static Replayer* r = nullptr;
  return r;
}

void fanOut(const std::string& kind, const std::vector<std::string>& words) {
  // Installed as the tap's observer while at least one recorder lives; each recorder stamps the
  // input with its own frame number.
  for (InputRecorder* r : recorders()) r->add(kind, words);
}

bool valueStatic(const FieldInfo& f) {
  // currentFacts() and applyStatics() both use this test, so object references and other compound
  // statics are neither saved nor restored.
  const std::string& t = f.typeName;
  return t == "int" || t == "float" || t == "bool" || t == "string";
}

std::string twoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// A trace prints metres to a tenth: a replay on the same path is within half of that.
bool near(float got, float recorded) {
  // 12.34 is written as 12.3 and differs by 0.04. The extra 0.001 over half a tenth leaves room
  // for float rounding.
  return std::abs(got - recorded) <= 0.051f;
}

}  // namespace

std::string& gameVersion() {
  // Handed out by reference so start-up code can set it; records begun before that carry "dev".
  static std::string v = "dev";
  return v;
}

namespace {

// The regular files under an open folder, by their names relative to the walk's root, as a
// recursive directory iterator lists them: symbolic links to files count, links to folders are
// not followed. Read through the folder's descriptor, with no path built or looked up twice.
void listFiles(int dirFd, const std::string& prefix, std::vector<std::string>& files) {
  // Takes over dirFd: on success closedir() closes it with the folder, on failure it is closed
  // here. Callers must not use or close it afterwards.
  DIR* d = ::fdopendir(dirFd);
  if (!d) {
    ::close(dirFd);
    return;
  }
  while (const dirent* e = ::readdir(d)) {
    const char* n = e->d_name;
    // Skips "." and "..", which would make the walk recurse without end; other dot files count as
    // content.
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    unsigned char type = e->d_type;
    struct stat st {};
    // Some file systems leave the type unset, so it is asked for here, without following a link.
    if (type == DT_UNKNOWN) {
      if (::fstatat(::dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISDIR(st.st_mode)   ? DT_DIR
             : S_ISLNK(st.st_mode) ? DT_LNK
             : S_ISREG(st.st_mode) ? DT_REG
                                   : DT_UNKNOWN;
    }
    // The second stat follows the link. A link to a folder turns into DT_UNKNOWN and is not
    // entered, so links cannot form a loop.
    if (type == DT_LNK)
      type = ::fstatat(::dirfd(d), n, &st, 0) == 0 && S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    if (type == DT_REG) {
      files.push_back(prefix + n);
    } else if (type == DT_DIR) {
      // The nested call owns and closes this descriptor; the prefix grows to names such as
      // "scenes/a.json".
      const int sub = ::openat(::dirfd(d), n, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (sub >= 0) listFiles(sub, prefix + n + "/", files);
    }
  }
  ::closedir(d);
}

}  // namespace

std::string contentIdentityOf(const std::filesystem::path& dir) {
  // Names relative to the folder, in one order on every machine.
  std::vector<std::string> files;
  const int root = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // listFiles() closes what it is given, so it gets a duplicate and root stays open for the
  // openat() calls below. A folder that cannot be opened gives no files, and the identity is then
  // the starting hash.
  if (root >= 0) listFiles(::dup(root), "", files);
  // readdir() promises no order, and the hash depends on it.
  std::sort(files.begin(), files.end());
  uint64_t h = 1469598103934665603ull;
  // Eight bytes a step: every drive's record takes the identity, over all of the content.
  auto mix = [&](const char* p, size_t n) {
    // A 20-byte run takes two steps of eight and four single bytes. How a run is cut changes the
    // hash, so a file must go through mix() in one call.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 1099511628211ull;
      // Multiplication carries bits only upwards; the shift brings high bits back down so they
      // reach the low half too.
      h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  };
  std::string bytes;
  for (const std::string& name : files) {
    // The terminating zero is mixed in as well, marking where the name ends. Renaming a file
    // therefore changes the identity even if its bytes stay the same.
    mix(name.c_str(), name.size() + 1);
    const int fd = ::openat(root, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // Read straight into one buffer sized to the file; a file that grows meanwhile is read on.
    struct stat st {};
    size_t got = 0;
    // The spare byte lets the last read find the end without growing the buffer: a 1000-byte file
    // gets 1001 bytes, the first read can fill 1000 and the next returns 0.
    bytes.resize(::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1
                                                         : 4096);
    for (ssize_t n; (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;) {
      got += static_cast<size_t>(n);
      // The buffer must never be full when read() is called, as a request for zero bytes returns 0
      // and would look like the end of the file.
      if (got == bytes.size()) bytes.resize(bytes.size() * 2);
    }
    ::close(fd);
    // Whole files, so the identity never depends on how the reads came in.
    mix(bytes.data(), got);
  }
  if (root >= 0) ::close(root);
  // Sixteen hex digits and the terminating zero.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

const std::string& contentIdentity() {
  // Worked out on the first call and kept for the process, so content changed later does not show
  // in it.
  static const std::string id = contentIdentityOf(contentDir());
  return id;
}

RecordFacts currentFacts(Engine& engine) {
  // Gathers what applyFacts() puts back. It reads the engine as it stands, so call it at the
  // moment the record is to start from.
  RecordFacts f;
  f.version = gameVersion();
  f.content = contentIdentity();
  f.seed = engine.random().seedValue();
  f.draws = engine.random().draws();
  const LocalDateTime t = LocalClock::now();
  // Month, day and time are padded to two digits, as in "2024-03-07 09:05:00", the form
  // LocalClock::parse() is given on replay.
  f.clock = std::to_string(t.year) + "-" + twoDigits(t.month) + "-" + twoDigits(t.day) + " " +
            twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
  const Clock& c = engine.clock();
  f.timeScale = c.timeScale;
  f.time = c.time;
  f.realTime = c.realTime;
  f.fixedAccumulator = c.fixedAccumulator;
  f.memoryMB = Device::systemMemoryMB();
  f.network = Device::internetReachable();
  f.scene = engine.activeScene() ? engine.activeScene()->name : "";
  for (const auto& root : engine.persistentScene().roots()) f.lasting.push_back(root->name);
  if (RecordHooks::chosenLevel) f.level = RecordHooks::chosenLevel();
  if (RecordHooks::chosenTrain) f.train = RecordHooks::chosenTrain();
  if (SettingsStore* s = SettingsStore::current())
    for (const auto& v : s->values()) f.store.push_back({v.key, v.isFloat, v.i, v.f});
  // Statics belong to no object, hence the null instance passed to save(), and to load() in
  // applyStatics().
  for (const auto& d : registry().all())
    for (const FieldInfo& sf : d->statics)
      if (valueStatic(sf)) f.statics.emplace_back(d->name + "." + sf.name, sf.save(nullptr).dump());
  return f;
}

void applyStatics(const RecordFacts& f) {
  for (const auto& [name, value] : f.statics) {
    // Split at the first dot: "Follower.reverseLock" looks up type "Follower" and its static
    // "reverseLock".
    const size_t dot = name.find('.');
    const TypeDesc* d = dot == std::string::npos ? nullptr : registry().find(name.substr(0, dot));
    const FieldInfo* sf = d ? d->staticField(name.substr(dot + 1)) : nullptr;
    // A static this build no longer has is left alone: the content check already vouched.
    if (!sf || !valueStatic(*sf)) continue;
    LoadContext ctx;
    ctx.file = "(record)";
    // A value that does not load is logged and skipped, so the remaining statics are still set.
    try {
      sf->load(nullptr, parseJson(value, "(record)"), ctx, "/" + sf->name);
    } catch (const std::exception& e) {
      log::warn("replay: static " + name + ": " + e.what());
    }
  }
}

void applyFacts(Engine& engine, const RecordFacts& f) {
  if (SettingsStore* s = SettingsStore::current())
    for (const auto& v : f.store) {
      // The flag decides which setter runs, so a float is stored as a float again and not as an
      // integer.
      if (v.isFloat)
        s->setFloat(v.key, v.f);
      else
        s->setInt(v.key, v.i);
    }
  applyStatics(f);
  // Restores the position in the sequence as well as the seed: with 120 draws recorded, the next
  // number is the 121st.
  engine.random().restore(f.seed, f.draws);
  // The clock as it stood: the same fixed steps fall on the same frames, the same sums round
  // the same way.
  Clock& c = engine.clock();
  c.timeScale = f.timeScale;
  c.time = f.time;
  c.realTime = f.realTime;
  c.fixedAccumulator = f.fixedAccumulator;
  // Must follow the line that restores realTime, because the local time is pinned to that reading.
  // Text that does not parse leaves the local clock as it was.
  if (auto t = LocalClock::parse(f.clock)) LocalClock::set(*t, engine.clock().realTime);
  deviceOverrides().memoryMB = f.memoryMB;
  deviceOverrides().network = f.network;
  // Comes last, so the level is chosen with the store, statics and clock already in place.
  if (RecordHooks::chooseLevel) RecordHooks::chooseLevel(f.level);
}

// ---- recording ----

InputRecorder::InputRecorder(Engine& engine, RecordFacts facts, std::filesystem::path file,
                             size_t maxBytes)
    : engine_(engine),
      facts_(std::move(facts)),
      writer_(facts_, maxBytes),
      file_(std::move(file)),
      base_(engine.clock().frameCount) {
  // Without a file name the record lives in memory only, and finish() returns it.
  if (!file_.empty()) {
    // A fresh file: a record never continues another.
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write the record '" + file_.string() + "'");
  }
  // Registered only after the file could be opened: if the constructor throws, no destructor runs,
  // and an earlier entry would be left dangling.
  recorders().push_back(this);
  InputTap::observer = fanOut;
  // The index is kept so the destructor can find this hook again.
  hook_ = engine_.frameStarting.size();
  // The level a drive is in is a fact of the record at the frame it starts, so a replay that
  // reaches another level stops there.
  engine_.frameStarting.push_back([this] {
    if (!RecordHooks::runningLevel || writer_.finished()) return;
    std::string now = RecordHooks::runningLevel();
    // Only a change is noted. Leaving a level resets level_ to empty without a note, so entering
    // the same level again is noted anew.
    if (now == level_) return;
    level_ = std::move(now);
    if (!level_.empty()) add("note", {"level", level_});
  });
  // Puts the format line and the facts in the file at once, before the first input arrives.
  flush(true);
}

InputRecorder::~InputRecorder() {
  auto& rs = recorders();
  rs.erase(std::remove(rs.begin(), rs.end(), this), rs.end());
  // Other recorders may still be listening, so the observer goes only with the last one.
  if (rs.empty()) InputTap::observer = nullptr;
  // Hooks after ours move down one: each owner keeps its index, so ours becomes a no-op.
  if (hook_ < engine_.frameStarting.size()) engine_.frameStarting[hook_] = [] {};
}

uint64_t InputRecorder::frame() const {
  // Counted from the recorder's creation: with base_ 500 and the engine at frame 512, an input is
  // stamped 12.
  return engine_.clock().frameCount - base_;
}

void InputRecorder::add(const std::string& kind, const std::vector<std::string>& words) {
  if (writer_.finished()) return;
  // Compared with the state after the event so the warning appears once, at the cut, and not for
  // each input dropped later.
  const bool wasCut = writer_.cut();
  writer_.event(frame(), kind, words);
  if (writer_.cut() && !wasCut)
    log::warn("record: the drive passed the record's size bound; the record ends at frame " +
              std::to_string(frame()));
  // A file record goes out in pieces of a few kilobytes; a frame never waits for the disk.
  if (!file_.empty() && writer_.pending() >= 4096) flush(false);
}

void InputRecorder::flush(bool) {
  if (file_.empty()) return;
  // takeNew() hands over just what was added since the last call, so appending it writes each
  // piece once and in order.
  const std::string more = writer_.takeNew();
  if (more.empty()) return;
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  out << more;
  if (!out) log::error("record: cannot write '" + file_.string() + "'");
}

const std::string& InputRecorder::finish(const RecordResults& results) {
  // A second call changes nothing and returns the same text. Results go before the end line, so
  // they must be added before the writer is finished.
  if (!writer_.finished()) {
    writer_.results(results);
    writer_.finish(frame());
    flush(true);
  }
  return writer_.text();
}

// ---- replaying ----

Replayer::Replayer(Engine& engine, Record record)
    : engine_(engine),
      record_(std::move(record)),
      runner_(std::make_unique<ScriptRunner>(engine)) {}

Replayer::~Replayer() {
  if (currentReplayer() == this) currentReplayer() = nullptr;
  // hook_ holds a valid index only once started. The hooks capture this, so they are replaced with
  // empty ones; erasing them would shift the indexes other owners hold.
  if (started_ && hook_ < engine_.frameStarting.size()) engine_.frameStarting[hook_] = [] {};
  if (armed_) {
    engine_.sceneLoading[loadingHook_] = [](const std::string&) {};
    engine_.sceneLoaded[loadedHook_] = [](Scene&) {};
  }
  // Otherwise the last recorded pointer motion would stay on the axes after the replay.
  Input::setDeviceAxis("Mouse X", 0);
  Input::setDeviceAxis("Mouse Y", 0);
}

Replayer* Replayer::current() {
  return currentReplayer();
}

void Replayer::start(bool bringUp) {
  const auto& list = engine_.sceneList();
  const std::string& scene = record_.facts.scene;
  // When the record began with lasting objects and none exist yet, the first scene in the list is
  // loaded and run for one frame to make them. This comes before applyFacts(), so whatever it does
  // to the clock, random numbers or store is overwritten.
  if (bringUp && !record_.facts.lasting.empty() && !list.empty() &&
      engine_.persistentScene().roots().empty()) {
    engine_.loadSceneNow(list.front().name);
    engine_.frame();
  }
  // Applied before the scene loads, so objects starting up in it already see the recorded facts.
  applyFacts(engine_, record_.facts);
  if (!scene.empty()) engine_.loadSceneNow(scene);
  // Taken after the bring-up frame and the load, so neither counts as a frame of the record.
  base_ = engine_.clock().frameCount;
  started_ = true;
  currentReplayer() = this;
  hook_ = engine_.frameStarting.size();
  engine_.frameStarting.push_back([this] { beforeFrame(); });
}

void Replayer::startAtNextLoad() {
  // Unlike start(), this loads nothing itself: it waits for the game to load the record's scene,
  // sets the facts as that load begins and starts counting frames when it is done. started_ keeps
  // later loads of the same scene from starting it again.
  armed_ = true;
  currentReplayer() = this;
  const std::string scene = record_.facts.scene;
  loadingHook_ = engine_.sceneLoading.size();
  engine_.sceneLoading.push_back([this, scene](const std::string& name) {
    if (!started_ && name == scene) applyFacts(engine_, record_.facts);
  });
  loadedHook_ = engine_.sceneLoaded.size();
  engine_.sceneLoaded.push_back([this, scene](Scene& s) {
    if (started_ || s.name != scene) return;
    base_ = engine_.clock().frameCount;
    started_ = true;
    hook_ = engine_.frameStarting.size();
    engine_.frameStarting.push_back([this] { beforeFrame(); });
  });
}

bool Replayer::done() const {
  // False until started, so an armed replayer waiting for its scene is not taken for a finished
  // one. A problem ends the replay early.
  return started_ && (!problem_.empty() || frame() >= record_.frames);
}

uint64_t Replayer::frame() const {
  return engine_.clock().frameCount - base_;
}

void Replayer::beforeFrame() {
  // After a problem nothing more is applied, which also means the error below is logged once.
  if (!problem_.empty() || frame() > record_.frames) return;
  // Lives until the end of this call, so it spans all the events applied below.
  ReplayingInput replaying;
  // Pointer motion is per frame: only the frames the record names had any.
  Input::setDeviceAxis("Mouse X", 0);
  Input::setDeviceAxis("Mouse Y", 0);
  const uint64_t now = frame();
  // next_ only moves forward, so an event is applied once, in recorded order. With events at
  // frames 3, 3 and 5, frame 3 applies two and leaves the third waiting.
  while (next_ < record_.events.size() && record_.events[next_].frame <= now && problem_.empty())
    apply(record_.events[next_++]);
  if (!problem_.empty()) log::error("replay: " + problem_);
}

void Replayer::apply(const RecordEvent& e) {
  // Setting problem_ stops the replay, used where the game no longer matches the record or an
  // event cannot be read. Kinds without a branch below are passed over.
  const std::string at = "frame " + std::to_string(e.frame) + ": ";
  const auto& w = e.words;
  auto object = [&](size_t need) -> SceneObject* {
    // The count is checked before any lookup, so a caller that gets an object may read its further
    // words; a drag needs three, the object and two numbers.
    if (w.size() < need) {
      problem_ = at + "'" + e.kind + "' lacks its words";
      return nullptr;
    }
    SceneObject* o = engine_.findObject(w[0]);
    if (!o)
      problem_ = at + "the record " + e.kind + "s " + w[0] + ", which this game does not show";
    return o;
  };
  auto number = [&](const std::string& s) {
    try {
      // The limits keep the value within a float's range, so the cast cannot overflow.
      return static_cast<float>(scriptNumber(s, e.kind, -3.4e38, 3.4e38));
    } catch (const std::exception&) {
      problem_ = at + "'" + s + "' is not a number";
      return 0.0f;
    }
  };
  if (e.kind == "down" || e.kind == "up" || e.kind == "click" || e.kind == "confirm") {
    if (SceneObject* o = object(1)) {
      if (e.kind == "down") sendPointerDown(*o);
      if (e.kind == "up") sendPointerUp(*o);
      if (e.kind == "click") sendPointerClick(*o);
      if (e.kind == "confirm") confirmButton(*o);
    }
  } else if (e.kind == "drag") {
    if (SceneObject* o = object(3)) sendPointerDrag(*o, number(w[1]), number(w[2]));
  } else if (e.kind == "slider") {
    if (SceneObject* o = object(2)) sendSliderValue(*o, number(w[1]));
  } else if (e.kind == "axis") {
    if (w.size() == 2) Input::setDeviceAxis(w[0], number(w[1]));
  } else if (e.kind == "call" && !w.empty()) {
    // "Type.op" is split at the first dot. An operation the game lacks is a problem; a known one
    // with no live object of its type is passed over.
    const size_t dot = w[0].find('.');
    const TypeDesc* d = dot == std::string::npos ? nullptr : registry().find(w[0].substr(0, dot));
    const OpInfo* op = d ? d->op(w[0].substr(dot + 1)) : nullptr;
    Behaviour* b = d ? engine_.findFirst(*d) : nullptr;
    if (!op) problem_ = at + "the record calls " + w[0] + ", which this game does not have";
    if (b && op) engine_.guarded(*b, op->name.c_str(), [&] { callOp(*b, *op, OpArg{}); });
  } else if (e.kind == "field" && w.size() == 2) {
    runner_->writeField(w[0], w[1]);
  } else if (e.kind == "script" && !w.empty()) {
    std::string line;
    // Words are quoted again where needed, so one holding spaces is still a single word when the
    // runner splits the line.
    for (const auto& word : w) line += (line.empty() ? "" : " ") + recordWord(word);
    std::string err;
    try {
      err = runner_->runLine(line);
    } catch (const std::exception& ex) {
      err = ex.what();
    }
    // The run that was recorded met the same answer: its script stopped there.
    if (!err.empty()) log::warn("replay: " + at + "'" + line + "': " + err);
  } else if (e.kind == "note" && w.size() == 2 && w[0] == "level") {
    // This is the note the recorder adds when a level starts. Being in no level is also a
    // mismatch, and the message says so.
    const std::string running = RecordHooks::runningLevel ? RecordHooks::runningLevel() : "";
    if (running != w[1])
      problem_ = at + "the record drove " + w[1] + ", but this replay is in " +
                 (running.empty() ? std::string("no level") : running) +
                 "; a record is never played into another level";
  } else if (e.kind == "at" && w.size() == 1 && RecordHooks::routePosition) {
    const float want = number(w[0]);
    const float got = RecordHooks::routePosition(engine_);
    // The first test keeps a "not a number" message from being replaced by one about a position of
    // 0.
    if (problem_.empty() && !near(got, want))
      problem_ = at + "the train stands at " + floatWord(got) +
                 " m along the route; the record had " + w[0] + " m";
  }
}

ReplayOutcome replayHeadless(Engine& engine, const Record& record,
                             const std::function<void(uint64_t)>& eachFrame) {
  Replayer replayer(engine, record);
  replayer.start();
  // Each pass applies the frame's inputs through the frameStarting hook inside frame(), then runs
  // the automation step, then reports the frame count reached.
  while (!replayer.done() && !engine.quitRequested()) {
    engine.frame();
    Automation::afterFrame(engine);
    if (eachFrame) eachFrame(replayer.frame());
  }
  // Filled in after a problem or a quit too, so frames tells how far the replay came and results
  // what it had by then.
  ReplayOutcome out;
  out.problem = replayer.problem();
  out.frames = replayer.frame();
  if (RecordHooks::results) out.results = RecordHooks::results(engine);
  return out;
}

std::string resultsLine(const RecordResults& results) {
  std::string out;
  // Joins the pairs as "time 62, stars 3"; no results give an empty line.
  for (const auto& [k, v] : results) out += (out.empty() ? "" : ", ") + k + " " + v;
  return out;
}

}  // namespace sw
