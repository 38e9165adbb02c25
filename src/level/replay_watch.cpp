// A kept drive watched again: a store of its own, input held to the bar, the way back to the menu.
#include "level/replay_watch.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "level/drive_records.h"
#include "platform/automation/automation.h"
#include "platform/automation/replay.h"
#include "platform/device/device.h"
#include "platform/device/device_facts.h"
#include "platform/store/settings_store.h"
#include "platform/ui/input_tap.h"
#include "platform/ui/ui_build.h"

namespace sw {
namespace {

// Plays a recorded drive in the running game and afterwards puts back the state it changed. A
// ReplayButton click leads to watch(), which checks the record, saves the present state in gWatch,
// swaps in a temporary settings store and requests the record's scene. Once that scene has loaded,
// a hook builds the bar, whose keys come back through act(). The menu key only marks the watch as
// leaving; the next scene load then triggers restore(). Hooks, input gate and bar label all work
// from gWatch, so it has to be set before the scene is requested.
const Color kBar{0.04f, 0.07f, 0.13f, 0.88f};
const Color kKey{0.18f, 0.55f, 1, 1};
const Color kRed{0.9f, 0.28f, 0.3f, 0.95f};

// Everything a watch changes, so leaving puts it back.
struct Watch {
  Engine* engine = nullptr;
  std::unique_ptr<Replayer> replayer;
  // Not owned; restore() makes it the current store again.
  SettingsStore* playerStore = nullptr;
  // Lives in folder, so it is released before that folder is deleted.
  std::unique_ptr<SettingsStore> store;
  std::filesystem::path folder;
  DeviceOverrides device;
  RecordFacts before;
  std::string level;
  Ref<SceneObject> bar;
  // Tells the load that ends the watch from the one that starts it. Both fire sceneLoading, and
  // without this flag the first would already undo the watch.
  bool leaving = false;
  bool autopilot = false;
};
// Null when nothing is being watched; watch() fills it and restore() clears it.
std::unique_ptr<Watch> gWatch;
Engine* gInstalled = nullptr;

// Walks from the object up through its parents. With no bar built yet the answer is false, so the
// input gate refuses everything until the replay scene is up.
bool underBar(const SceneObject* o) {
  const SceneObject* bar = gWatch ? gWatch->bar.get() : nullptr;
  for (; o && bar; o = o->parent())
    if (o == bar) return true;
  return false;
}

// The bar over the gameplay scene: a label and six keys, on a canvas of its own above the HUD.
void buildBar(Engine& e) {
  SceneObject& root = e.createObject("ReplayBar");
  auto* canvas = root.add<Canvas>();
  canvas->sortingOrder = 40;
  ui::rect(root, Vec2(0, 0), Vec2(1, 1));
  SceneObject& panel = e.createObject("Bar", &root);
  ui::rect(panel, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -128), Vec2(940, 64));
  ui::image(panel, "panel", kBar);
  auto* bar = root.add<ReplayBar>();
  SceneObject& l = e.createObject("Label", &panel);
  ui::rect(l, Vec2(0, 0), Vec2(0, 1), Vec2(170, 0), Vec2(330, -8));
  bar->label = &ui::label(e, l, "Text", "REPLAY", 19);
  struct Key {
    const char* name;
    const char* action;
    const char* caption;
    float w;
  };
  const Key keys[] = {{"Pause", "pause", "PAUSE", 100}, {"Speed1", "1x", "1x", 64},
                      {"Speed2", "2x", "2x", 64},       {"Speed4", "4x", "4x", 64},
                      {"Camera", "camera", "VIEW", 90}, {"Menu", "menu", "MENU", 90}};
  // x is the left edge of the next key, and keys are 12 apart. Pause starts at 350 with width 100,
  // so its centre is 400 and Speed1 starts at 462; Menu ends at 882, inside the 940 wide panel. A
  // wider key or a seventh one has to fit in what remains.
  float x = 350;
  for (const Key& k : keys) {
    SceneObject& b = e.createObject(k.name, &panel);
    ui::rect(b, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(x + k.w / 2, 0), Vec2(k.w, 48));
    x += k.w + 12;
    // The action is a C string, so it is wrapped in std::string to compare text and not pointers.
    ui::image(b, "panel", std::string(k.action) == "menu" ? kRed : kKey);
    auto* c = b.add<ReplayControl>();
    c->action = k.action;
    Text& caption = ui::label(e, b, "Text", k.caption, 19);
    if (std::string(k.action) == "pause") bar->pauseCaption = &caption;
  }
  // From here on underBar() accepts the bar and what lies below it.
  gWatch->bar = &root;
}

// A refused record says why where the player is, for a few seconds.
class ReplayNote : public Behaviour {
 public:
  double until = 0;
  void update() override {
    if (engine().clock().realTime >= until) engine().destroy(object());
  }
};

void showRefusal(Engine& e, const std::string& why) {
  // Without a scene there is nowhere to put the note; watch() has already logged the reason.
  if (!e.activeScene()) return;
  SceneObject& root = e.createObject("ReplayRefused");
  root.add<Canvas>()->sortingOrder = 45;
  ui::rect(root, Vec2(0, 0), Vec2(1, 1));
  SceneObject& panel = e.createObject("Note", &root);
  ui::rect(panel, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 90), Vec2(1000, 80));
  ui::image(panel, "panel", kRed, false);
  ui::label(e, panel, "Text", "Replay refused: " + why, 18);
  root.add<ReplayNote>()->until = e.clock().realTime + 6;
}

// Needs a live gWatch, which both callers check. The order matters: the player's store becomes
// current before the temporary one is destroyed, so the current store never points at a dead
// object, and the temporary store goes before its folder. gWatch is reset last because w refers
// into it.
void restore(Engine&) {
  Watch& w = *gWatch;
  InputTap::gate = nullptr;
  w.replayer.reset();
  SettingsStore::setCurrent(w.playerStore);
  w.store.reset();
  std::error_code ec;
  // The error code overload keeps a failed delete from throwing and cutting the rest of the
  // restore short.
  std::filesystem::remove_all(w.folder, ec);
  deviceOverrides() = w.device;
  LocalClock::reset();
  // The menu finds the player's own choice of level and the statics as they were.
  applyStatics(w.before);
  Automation::autopilot = w.autopilot;
  if (RecordHooks::chooseLevel) RecordHooks::chooseLevel(w.before.level);
  gWatch.reset();
}

}  // namespace

void ReplayWatch::install(Engine& engine) {
  // watch() calls this each time, and a second pair of hooks on the same engine would build two
  // bars.
  if (gInstalled == &engine) return;
  gInstalled = &engine;
  // Restoring when the menu's load begins, and not on the click, keeps the watch's own store
  // current until the replay scene is being left.
  engine.sceneLoading.push_back([&engine](const std::string&) {
    if (gWatch && gWatch->leaving && gWatch->engine == &engine) restore(engine);
  });
  engine.sceneLoaded.push_back([&engine](Scene& s) {
    if (gWatch && gWatch->engine == &engine && !gWatch->leaving &&
        s.name == gWatch->replayer->record().facts.scene)
      buildBar(engine);
  });
}

void ReplayWatch::abandon() {
  // Restores directly, as no scene load follows that would run the hook. Does nothing when no
  // replay is being watched.
  if (gWatch) restore(*gWatch->engine);
}

bool ReplayWatch::watching() {
  return gWatch != nullptr;
}

bool ReplayWatch::watch(Engine& engine, const std::filesystem::path& file, std::string& why) {
  // Tested before the file is read, and answered through why alone, without a note on screen.
  if (gWatch) {
    why = "a replay is already playing";
    return false;
  }
  Record record;
  // The record is checked in full before any state changes, so a refusal has nothing to undo.
  try {
    record = readRecordFile(file);
    checkRecordFits(record, gameVersion(), contentIdentity());
    if (record.facts.scene.empty()) throw RecordRefused("the record does not start in a scene");
  } catch (const RecordRefused& e) {
    why = e.what();
    log::warn(std::string("replay: ") + why);
    showRefusal(engine, why);
    return false;
  }
  install(engine);
  auto w = std::make_unique<Watch>();
  w->engine = &engine;
  // Taken before the changes below, since restore() applies these facts as the player's own.
  w->before = currentFacts(engine);
  w->device = deviceOverrides();
  // Whatever drives the game now does not drive the replay: its record says who drove.
  w->autopilot = Automation::autopilot;
  Automation::autopilot = false;
  w->level = record.facts.level;
  // Process id and frame count keep the folders of two running games, or of two watches in one
  // game, apart: process 4321 at frame 900 gets "steelway-watch-4321-900".
  w->folder =
      std::filesystem::temp_directory_path() / ("steelway-watch-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(engine.clock().frameCount));
  std::error_code ec;
  std::filesystem::create_directories(w->folder, ec);
  w->playerStore = SettingsStore::current();
  w->store = std::make_unique<SettingsStore>(w->folder / "watch.db");
  SettingsStore::setCurrent(w->store.get());
  // Copied out first because the next line moves the record into the replayer.
  const std::string scene = record.facts.scene;
  w->replayer = std::make_unique<Replayer>(engine, std::move(record));
  // Armed before loadScene() below, so that the load requested there is the one the replay starts
  // with.
  w->replayer->startAtNextLoad();
  gWatch = std::move(w);
  InputTap::gate = [](const SceneObject* o) { return underBar(o); };
  engine.loadScene(scene);
  log::info("replay: watching " + file.string());
  return true;
}

void ReplayWatch::act(Engine& engine, const std::string& action) {
  // Once leaving is set, further keys do nothing, so a second menu press cannot request another
  // load.
  if (!gWatch || gWatch->leaving) return;
  Replayer& r = *gWatch->replayer;
  if (action == "pause") r.paused = !r.paused;
  if (action == "1x" || action == "2x" || action == "4x") {
    // The digit character gives the speed: '4' - '0' is 4. Picking a speed also resumes a paused
    // replay.
    r.speed = action[0] - '0';
    r.paused = false;
  }
  if (action == "camera") {
    // The views stay the watcher's to choose, whatever the drive chose.
    if (const TypeDesc* d = registry().find("CamManager"))
      if (const OpInfo* op = d->op("switchCam"))
        if (Behaviour* cam = engine.findFirst(*d))
          engine.guarded(*cam, "switchCam", [&] { callOp(*cam, *op, OpArg{}); });
  }
  if (action == "menu") {
    gWatch->leaving = true;
    // Refuses all gated input, the bar's included, until restore() removes the gate.
    InputTap::gate = [](const SceneObject*) { return false; };
    engine.loadScene("MainMenu");
  }
}

void ReplayControl::onPointerClick() {
  ReplayWatch::act(engine(), action);
}

void ReplayControl::describe(TypeInfo<ReplayControl>& t) {
  t.field("action", &ReplayControl::action);
}

// Empty when there are no drive records. Otherwise last wins over mode and index, which form the
// shelf key: mode 1 and index 3 give "classic 3".
std::filesystem::path ReplayButton::file() const {
  DriveRecords* d = DriveRecords::instance();
  if (!d) return {};
  if (last) return d->lastDrive();
  return d->shelf().bestFile((mode == 2 ? "cargo " : "classic ") + std::to_string(index));
}

void ReplayButton::start() {
  std::error_code ec;
  const auto f = file();
  // Decided once, at start. The error code makes a failed file check count as absent instead of
  // throwing.
  object().setActive(!f.empty() && std::filesystem::exists(f, ec));
}

void ReplayButton::onPointerClick() {
  std::string why;
  // The path is looked up again at the click. why is dropped here because watch() logs and shows a
  // refused record itself.
  ReplayWatch::watch(engine(), file(), why);
}

void ReplayButton::describe(TypeInfo<ReplayButton>& t) {
  t.field("mode", &ReplayButton::mode)
      .field("index", &ReplayButton::index)
      .field("last", &ReplayButton::last);
}

void ReplayBar::update() {
  if (!gWatch || !label) return;
  const Replayer& r = *gWatch->replayer;
  // Frames count as 60 to the second and part seconds are cut off: frame 4500 is 75 seconds, shown
  // as "1:15". snprintf shortens a text too long for the buffer.
  const uint64_t secs = r.frame() / 60, total = r.record().frames / 60;
  char text[128];
  if (r.done())
    std::snprintf(text, sizeof text, "REPLAY OVER  %s", gWatch->level.c_str());
  else
    std::snprintf(
        text, sizeof text, "REPLAY  %s  %llu:%02llu / %llu:%02llu  %s", gWatch->level.c_str(),
        static_cast<unsigned long long>(secs / 60), static_cast<unsigned long long>(secs % 60),
        static_cast<unsigned long long>(total / 60), static_cast<unsigned long long>(total % 60),
        r.paused ? "PAUSED" : (std::to_string(r.speed) + "x").c_str());
  label->text = text;
  // The caption names what the next press does, not the present state.
  if (pauseCaption) pauseCaption->text = r.paused ? "PLAY" : "PAUSE";
}

void ReplayBar::describe(TypeInfo<ReplayBar>& t) {
  t.field("label", &ReplayBar::label).field("pauseCaption", &ReplayBar::pauseCaption);
}

}  // namespace sw
