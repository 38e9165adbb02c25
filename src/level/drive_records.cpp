// Drive records: each drive from its scene's load to its outcome, kept best-per-level and recent.
#include "level/drive_records.h"

#include <cstdio>

#include "core/level_selection.h"
#include "core/settings_keys.h"
#include "core/stored.h"
#include "driving/ghost_run.h"
#include "driving/hud_strip_map.h"
#include "driving/timer.h"
#include "level/game_manger.h"
#include "level/replay_watch.h"

namespace sw {
namespace {

// Turns each run of the gameplay scene into a shelved record, driven by three engine hooks. The
// loading hook captures the facts, the loaded hook hands them to a recorder and fills the ghost
// from the level's best run, and the frame hook adds events until an outcome panel shows. Results
// are read from the running GameManger and the countdown's statics, so a drive has to be closed
// while those still describe it. The free functions also serve RecordHooks and decide which of two
// runs ranks higher.
constexpr const char* kDriveScene = "Train simulation";
DriveRecords* gInstance = nullptr;

std::string oneDecimal(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// Seconds of the countdown spent: the drive's own clock, which a pause barely moves.
float driveSeconds() {
  return Timer::levelTime - Timer::timeRemaining;
}

bool panelShows(const Ref<SceneObject>& p) {
  return p && p->activeSelf();
}

// The panels are the only source of the outcome, so a crash still reads as "driving" until
// GameManger shows preFail 2.2 seconds later.
std::string outcomeOf(const GameManger& gm) {
  if (panelShows(gm.CompletePanel)) return "completed";
  if (panelShows(gm.preFail) || panelShows(gm.failedPanel)) return "failed";
  return "driving";
}

float routeMetres(Engine&) {
  return HudStripMap::routeMetres;
}

RecordResults driveResults(Engine& engine) {
  const GameManger* gm = GameManger::gm.get();
  if (!gm) return {{"outcome", "none"}};
  RecordResults r;
  const std::string outcome = outcomeOf(*gm);
  r.emplace_back("outcome", outcome);
  r.emplace_back("level", selectedLevelName());
  const bool done = outcome == "completed";
  // GameManger::Score() fills timeCompleted and levelScore before CompletePanel is shown, so both
  // are final here. Other outcomes get the running clock instead: 300 s allowed with 240.5 left
  // gives "59.5".
  r.emplace_back("time", done ? std::to_string(gm->timeCompleted) : oneDecimal(driveSeconds()));
  r.emplace_back("coins", std::to_string(done ? gm->levelScore : 0));
  r.emplace_back("stations",
                 std::to_string(gm->reached_Stations) + "/" + std::to_string(gm->noOfStations));
  // The drive's grade as the level results keep it: 1 (D) to 4 (A) once completed.
  if (gm->grade >= 1 && gm->grade <= 4)
    r.emplace_back("grade", std::string(1, "DCBA"[gm->grade - 1]));
  r.emplace_back("position", oneDecimal(routeMetres(engine)));
  return r;
}

double number(const std::string& s, double otherwise) {
  try {
    return s.empty() ? otherwise : std::stod(s);
  } catch (const std::exception&) {
    return otherwise;
  }
}

// The best run's trace and station times, for the strip map's ghost.
void loadGhost(const Record& best) {
  // An "at" event holds position then seconds, while the trace wants seconds first, hence the
  // swapped words. Events with another word count are skipped.
  GhostRun::clear();
  for (const auto& e : best.events) {
    if (e.kind == "at" && e.words.size() == 2)
      GhostRun::trace.emplace_back(static_cast<float>(number(e.words[1], 0)),
                                   static_cast<float>(number(e.words[0], 0)));
    if (e.kind == "station" && e.words.size() == 2)
      GhostRun::stations.push_back(static_cast<float>(number(e.words[1], 0)));
  }
}

}  // namespace

std::string selectedLevelName() {
  if (LevelSelection::mode1 == 1)
    return "classic " + std::to_string(LevelSelection::currentLevelM1);
  if (LevelSelection::mode2 == 1) return "cargo " + std::to_string(LevelSelection::curren_levelm2);
  return "none";
}

void installRecordHooks() {
  RecordHooks::chosenLevel = selectedLevelName;
  RecordHooks::chooseLevel = [](const std::string& level) {
    int n = 0;
    char mode[16] = {};
    // The width 15 leaves room for the terminator in mode. "cargo 3" matches two fields and
    // selects; "none" matches one and falls through to clearing both modes.
    if (std::sscanf(level.c_str(), "%15s %d", mode, &n) == 2 && n >= 0 && n <= kLastLevel) {
      if (std::string(mode) == "classic") return LevelSelection::selectClassic(n);
      if (std::string(mode) == "cargo") return LevelSelection::selectCargo(n);
    }
    LevelSelection::mode1 = LevelSelection::mode2 = 0;
  };
  RecordHooks::chosenTrain = [] { return stored::getInt(keys::TrainChosen); };
  // An empty string means no level is running, which differs from "none", a level running without
  // a selected mode.
  RecordHooks::runningLevel = [] { return GameManger::gm ? selectedLevelName() : std::string(); };
  RecordHooks::results = driveResults;
  RecordHooks::routePosition = routeMetres;
}

bool betterRun(const Record& a, const Record& b) {
  const bool ac = a.result("outcome") == "completed", bc = b.result("outcome") == "completed";
  if (ac != bc) return ac;
  // A missing or unreadable time counts as 1e9, so among completed runs it loses to a real one, as
  // 120 loses to 95.
  const double at = number(a.result("time"), 1e9), bt = number(b.result("time"), 1e9);
  if (at != bt)
    return ac ? at < bt : number(a.result("position"), 0) > number(b.result("position"), 0);
  return number(a.result("coins"), 0) > number(b.result("coins"), 0);
}

DriveRecords* DriveRecords::instance() {
  return gInstance;
}

DriveRecords::DriveRecords(Engine& engine, const std::filesystem::path& dataDir)
    : engine_(engine), shelf_(dataDir / "replays", betterRun) {
  gInstance = this;
  // The size before push_back is the index the new hook gets; the destructor needs it to find the
  // slot again.
  loadingHook_ = engine.sceneLoading.size();
  engine.sceneLoading.push_back([this](const std::string& s) { loading(s); });
  loadedHook_ = engine.sceneLoaded.size();
  engine.sceneLoaded.push_back([this](Scene& s) { loaded(s.name); });
  frameHook_ = engine.frameStarting.size();
  engine.frameStarting.push_back([this] { eachFrame(); });
  ReplayWatch::install(engine);
}

DriveRecords::~DriveRecords() {
  // The hooks capture this, so they must be emptied before the object goes, and the engine has to
  // outlive it.
  ReplayWatch::abandon();
  if (recorder_) end("left");
  if (gInstance == this) gInstance = nullptr;
  // Other owners keep their hooks' places, so ours are emptied rather than erased.
  engine_.sceneLoading[loadingHook_] = [](const std::string&) {};
  engine_.sceneLoaded[loadedHook_] = [](Scene&) {};
  engine_.frameStarting[frameHook_] = [] {};
  GhostRun::clear();
}

void DriveRecords::loading(const std::string& scene) {
  if (recorder_) end("left");
  facts_.reset();
  GhostRun::clear();
  // A replay is not a drive of the player's.
  if (scene != kDriveScene || Replayer::current()) return;
  // The facts as they stand before the scene wakes: its first random numbers are the drive's.
  facts_ = currentFacts(engine_);
  facts_->scene = scene;
}

void DriveRecords::loaded(const std::string& scene) {
  if (scene != kDriveScene || !facts_ || Replayer::current()) return;
  // The level is copied before the facts are moved into the recorder, because end() files the
  // record under it.
  level_ = facts_->level;
  recorder_ = std::make_unique<InputRecorder>(engine_, std::move(*facts_));
  facts_.reset();
  stations_ = 0;
  if (auto best = shelf_.best(level_)) loadGhost(*best);
}

void DriveRecords::eachFrame() {
  if (!recorder_) return;
  const GameManger* gm = GameManger::gm.get();
  if (recorder_->frame() % kTraceFrames == 0) {
    const float at = routeMetres(engine_);
    if (at >= 0 && gm) recorder_->add("at", {oneDecimal(at), oneDecimal(driveSeconds())});
  }
  if (!gm) return;
  // Catches up one by one: going from 1 to 3 reached stations adds events 2 and 3 with the same
  // time.
  while (stations_ < gm->reached_Stations)
    recorder_->add("station", {std::to_string(++stations_), oneDecimal(driveSeconds())});
  // Checked last so that this frame's sample and stations still enter the record.
  if (outcomeOf(*gm) != "driving") end("ended");
}

void DriveRecords::end(const char* why) {
  // Emptying recorder_ first makes recording() false and stops later frames from ending the same
  // drive twice.
  std::unique_ptr<InputRecorder> rec = std::move(recorder_);
  const std::string text = rec->finish(driveResults(engine_));
  rec.reset();
  const auto kept = shelf_.keep(text, level_);
  if (!kept.empty()) {
    last_ = kept;
    log::info(std::string("records: drive ") + why + ", kept as " + kept.string());
  }
}

}  // namespace sw
