// The frame loop, scene loading and unloading, delayed calls and sequence scheduling.
#include "platform/engine/engine.h"

#include <algorithm>
#include <fstream>
#include <unordered_set>

#include "platform/engine/json_read.h"
#include "platform/engine/scene_loader.h"

namespace sw {
namespace {
// Live engines in creation order; the newest is current. Engines may die in any order (a test
// fixture replacing its session builds the new one first), so this is a list, not a chain.
std::vector<Engine*>& liveEngines() {
  // Created on the first call, so an engine can register itself however early it is constructed.
  static std::vector<Engine*> v;
  return v;
}

std::string joinErrors(const std::string& file, const std::vector<std::string>& errors) {
  std::string s = "scene '" + file + "' did not load:";
  for (const auto& e : errors) s += "\n  " + e;
  return s;
}

}  // namespace

// The base class is initialised before the members, so joinErrors() reads the list before it is
// moved into errors_.
SceneLoadError::SceneLoadError(const std::string& file, std::vector<std::string> errors)
    : std::runtime_error(joinErrors(file, errors)), errors_(std::move(errors)) {}

// Follows the path down from each root of the right name and returns the first unbuilt object it
// meets. For "/A/B/C" with B unbuilt that is B, and C is not looked up. A path that leads through
// built objects only, or to nothing, gives null.
SceneObject* Scene::unbuiltPartOn(std::string_view path) const {
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name != head || r->destroyed()) continue;
    const SceneObject* cur = r.get();
    std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    while (cur && !cur->unbuilt()) {
      if (rest.empty()) {
        // The whole path is built under this root; clearing cur sends the search on to the next
        // root of the same name.
        cur = nullptr;
        break;
      }
      const size_t s = rest.find('/');
      // One path segment at a time, so that each object on the way is tested for being unbuilt
      // before its children are searched.
      cur = cur->find(rest.substr(0, s));
      rest = s == std::string_view::npos ? "" : rest.substr(s + 1);
    }
    if (cur) return const_cast<SceneObject*>(cur);
  }
  return nullptr;
}

// A shell is listed while it is still unbuilt and at least one reference waiting on it belongs to
// the holder.
std::vector<SceneObject*> Scene::partsAwaitedBy(const Entity& holder) const {
  std::vector<SceneObject*> out;
  for (const auto& part : parts_) {
    auto* shell = static_cast<SceneObject*>(detail::lookup(part->shell));
    if (!shell || !shell->unbuilt()) continue;
    for (const PendingRef& ref : part->waiting)
      if (ref.owner == holder.handle()) {
        out.push_back(shell);
        // Several references of one holder may wait on the same part; leaving the loop lists its
        // shell only once.
        break;
      }
  }
  return out;
}

void Engine::buildPart(SceneObject& obj) {
  SceneLoader(*this).buildPart(obj);
}

// Roots may share a name: when one lacks the rest of the path, the next is tried. Destroyed roots
// stay in the list until the frame ends, so they are skipped here.
SceneObject* Scene::find(std::string_view path) const {
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& r : roots_)
    if (r->name == head && !r->destroyed()) {
      if (slash == std::string_view::npos) return r.get();
      if (SceneObject* o = r->find(path.substr(slash + 1))) return o;
    }
  return nullptr;
}

// The persistent scene exists from the start, which lets findObject(), walk() and findActive() use
// it without a null check.
Engine::Engine() : persistent_(std::make_unique<Scene>()) {
  persistent_->name = "(persistent)";
  liveEngines().push_back(this);
}

// Scenes go first, so onDisable and onDestroy still find the systems and services. The engine
// leaves the live list last and can still be looked up from those callbacks.
Engine::~Engine() {
  unloadActive();
  if (persistent_) destroyRoots(std::move(persistent_->roots_));
  for (auto& r : running_)
    if (r->h) r->h.destroy();
  running_.clear();
  systems_.clear();
  services_.clear();
  std::erase(liveEngines(), this);
}

Engine& Engine::current() {
  if (liveEngines().empty()) throw std::logic_error("no engine is running");
  return *liveEngines().back();
}
bool Engine::exists() {
  return !liveEngines().empty();
}

// ---------------- scenes ----------------

void Engine::loadSceneList(const std::filesystem::path& listFile) {
  const json j = readJsonFile(listFile);
  if (!j.contains("scenes") || !j["scenes"].is_array())
    throw std::runtime_error(listFile.string() + ": /scenes: expected an array of scenes");
  // The entries are gathered aside and replace sceneList_ only after the last one has passed, so a
  // bad list leaves the previous one in place.
  std::vector<SceneEntry> list;
  for (size_t i = 0; i < j["scenes"].size(); ++i) {
    const json& e = j["scenes"][i];
    if (!e.is_object() || !e.contains("name") || !e.contains("file") || !e["name"].is_string() ||
        !e["file"].is_string())
      throw std::runtime_error(listFile.string() + ": /scenes/" + std::to_string(i) +
                               ": expected {\"name\": ..., \"file\": ...}");
    // Held inside the content folder like every other path content names: a list saying
    // "/etc/passwd" or "../../x" must not make the game open and parse that file.
    const std::string file = e["file"].get<std::string>();
    // This is a plain text test: two dots in a row are refused anywhere in the path, even within a
    // file name such as "a..b.json".
    if (file.empty() || file[0] == '/' || file.find("..") != std::string::npos)
      throw std::runtime_error(listFile.string() + ": /scenes/" + std::to_string(i) + "/file: '" +
                               file + "' must be a path inside content/");
    // Paths are relative to the folder of the list file, not to the working directory.
    list.push_back({e["name"].get<std::string>(), listFile.parent_path() / file});
  }
  sceneList_ = std::move(list);
}

// The pointer leads into sceneList_ and is good only until loadSceneList() replaces that list.
SceneEntry* Engine::entryByName(std::string_view name) {
  for (auto& e : sceneList_)
    if (e.name == name) return &e;
  return nullptr;
}

// Swaps the scene during the call itself and throws on failure. loadScene(), loadSceneAsync() and
// reloadScene() leave the swap to endOfFrame(), when no component callback loop is under way.
void Engine::loadSceneNow(std::string_view name) {
  SceneEntry* e = entryByName(name);
  if (!e) throw std::runtime_error("no scene named '" + std::string(name) + "' in the scene list");
  loadSceneFile(e->file, e->name);
}

void Engine::loadSceneFile(const std::filesystem::path& file, std::string name) {
  json j;
  try {
    j = readJsonFile(file);
  } catch (const JsonReadError& e) {
    // A file that cannot be read or parsed is reported as a SceneLoadError holding that single
    // problem.
    throw SceneLoadError(file.string(), {e.what()});
  }
  // Without a given name the file's stem serves: "scenes/yard.json" becomes "yard".
  if (name.empty()) name = file.stem().string();
  loadSceneJson(j, name, file.string());
}

void Engine::loadSceneJson(const json& data, const std::string& name, const std::string& fileName) {
  // Build first: a scene with errors must leave the running one untouched.
  std::unique_ptr<Scene> scene = SceneLoader(*this).build(data, name, fileName);
  for (size_t i = 0; i < sceneList_.size(); ++i)
    if (sceneList_[i].name == name) scene->buildIndex = static_cast<int>(i);
  scene->file = fileName;
  // These handlers and the systems' sceneSwapping() run while the old scene is still whole and
  // active, but only once the new one is known to build.
  for (size_t i = 0; i < sceneLoading.size(); ++i) sceneLoading[i](name);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneSwapping();
  unloadActive();
  // The new scene must be the active one before its components wake, or an awake() that searches
  // for an object would not find its own scene.
  active_ = std::move(scene);
  activateScene(*active_);
  log::info("scene '" + name + "' loaded");
  // By now awake() and onEnable() have run for the scene's active objects; start() waits for the
  // next runStarts().
  for (auto& f : sceneLoaded) f(*active_);
}

// Components are collected first and enabled afterwards, because awake() may add or remove objects
// and would disturb a walk of the tree. Inactive branches are left out, so their components do not
// wake here.
void Engine::activateScene(Scene& s) {
  std::vector<Behaviour*> list;
  std::function<void(SceneObject&)> rec = [&](SceneObject& o) {
    if (!o.activeSelf()) return;
    for (auto& c : o.components()) list.push_back(c.get());
    for (auto& ch : o.children()) rec(*ch);
  };
  for (auto& r : s.roots_) rec(*r);
  for (Behaviour* b : list)
    if (b->object().activeInHierarchy()) enableBehaviour(*b);
}

void Engine::loadScene(std::string_view name) {
  // There is one slot, emptied at the end of the frame: the last request made in a frame wins. An
  // empty string stands for no request.
  pendingLoad_ = std::string(name);
  pendingReload_ = false;
}

void Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
    log::error("no scene at list position " + std::to_string(buildIndex));
    return;
  }
  loadScene(sceneList_[buildIndex].name);
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
  auto a = std::make_shared<AsyncLoad>();
  a->scene = std::string(name);
  pendingAsync_ = a;
  return a;
}

void Engine::reloadScene() {
  if (active_) {
    pendingLoad_ = active_->name;
    // Lets endOfFrame() go back to the scene's own file when its name is not in the scene list.
    pendingReload_ = true;
  }
}

// Moves the whole tree that holds the object: called on B in "A/B", it keeps A and everything
// below it. Calling it again does nothing.
void Engine::dontDestroyOnLoad(SceneObject& obj) {
  SceneObject* root = &obj;
  while (root->parent()) root = root->parent();
  if (root->scene_ == persistent_.get()) return;
  Scene* from = root->scene_;
  for (auto it = from->roots_.begin(); it != from->roots_.end(); ++it)
    if (it->get() == root) {
      persistent_->roots_.push_back(std::move(*it));
      from->roots_.erase(it);
      break;
    }
  std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
    // Each object carries its own scene pointer, and endOfFrame() uses it to find the root list to
    // delete from, so the whole tree has to be updated.
    o.scene_ = persistent_.get();
    for (auto& c : o.children_) setScene(*c);
  };
  setScene(*root);
}

void Engine::unloadActive() {
  if (!active_) return;
  // Systems are told first, while the scene's objects are all still in place.
  for (System* s : systems_) s->sceneUnloading(*active_);
  // The roots are moved out of the scene before any callback runs, so a path search in it from
  // onDestroy no longer finds them.
  destroyRoots(std::move(active_->roots_));
  active_.reset();
}

void Engine::destroyRoots(std::vector<std::unique_ptr<SceneObject>> roots) {
  // Callbacks first for the whole scene, then deletion, so onDestroy may still read its peers.
  std::vector<Behaviour*> all;
  for (auto& r : roots) r->collectBehaviours(all, false);
  for (Behaviour* b : all) {
    // Set before the callbacks, so that destroying or enabling the component from inside one has
    // no effect.
    b->destroyed_ = true;
    if (b->live_) {
      b->live_ = false;
      guarded(*b, "onDisable", [&] { b->onDisable(); });
    }
  }
  for (Behaviour* b : all)
    if (b->awakened_) guarded(*b, "onDestroy", [&] { b->onDestroy(); });
  std::unordered_set<Behaviour*> dying(all.begin(), all.end());
  // The callback lists, and the two destruction queues below, hold plain pointers. They must be
  // cleared of these objects before roots.clear() frees them.
  forgetBehaviours(dying);
  for (auto& r : running_)
    if (!detail::lookup(r->owner) || dying.count(static_cast<Behaviour*>(detail::lookup(r->owner))))
      r->stopped = true;
  std::erase_if(pendingDestroyComponents_, [&](Behaviour* b) { return dying.count(b) != 0; });
  std::unordered_set<SceneObject*> objs;
  std::function<void(SceneObject&)> rec = [&](SceneObject& o) {
    objs.insert(&o);
    for (auto& c : o.children_) rec(*c);
  };
  for (auto& r : roots) rec(*r);
  std::erase_if(pendingDestroyObjects_, [&](SceneObject* o) { return objs.count(o) != 0; });
  roots.clear();
  // Frees the coroutines stopped above, except one that is executing at this moment; that one is
  // left for a later sweep.
  sweepSequences();
}

// ---------------- objects ----------------

SceneObject& Engine::createObject(const std::string& name, SceneObject* parent) {
  std::unique_ptr<SceneObject> o(new SceneObject());
  o->name = name;
  o->engine_ = this;
  SceneObject* raw = o.get();
  if (parent) {
    o->parent_ = parent;
    o->scene_ = parent->scene_;
    parent->children_.push_back(std::move(o));
  } else {
    // Objects may be created before any scene is loaded; the first root then brings an untitled
    // scene into being.
    if (!active_) {
      active_ = std::make_unique<Scene>();
      active_->name = "(untitled)";
    }
    o->scene_ = active_.get();
    active_->roots_.push_back(std::move(o));
  }
  return *raw;
}

// The object is only marked and queued here; its memory stays until endOfFrame() or until its
// scene is unloaded. That is why searches and walks test destroyed_. A second call returns at
// once.
void Engine::destroy(SceneObject& obj) {
  if (obj.destroyed_) return;
  std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    o.destroyed_ = true;
    for (auto& c : o.components_) c->destroyed_ = true;
    for (auto& c : o.children_) mark(*c);
  };
  // onDisable is due at once for what disappears from view; deletion waits for the frame end.
  std::vector<Behaviour*> list;
  obj.collectBehaviours(list, false);
  for (Behaviour* b : list) disableBehaviour(*b);
  mark(obj);
  pendingDestroyObjects_.push_back(&obj);
}

// Works like destroying an object, but endOfFrame() takes just this component out of its object's
// list.
void Engine::destroy(Behaviour& b) {
  if (b.destroyed_) return;
  disableBehaviour(b);
  b.destroyed_ = true;
  pendingDestroyComponents_.push_back(&b);
}

SceneObject* Engine::findObject(std::string_view path) const {
  // The active scene is searched first, so its object hides a persistent one with the same path.
  if (active_)
    if (SceneObject* o = active_->find(path)) return o;
  return persistent_->find(path);
}

void Engine::walk(const std::function<void(SceneObject&)>& f) const {
  std::function<void(SceneObject&)> rec = [&](SceneObject& o) {
    if (o.destroyed_) return;
    f(o);
    // Indexed with the size read anew each time, so the callback may add children during the walk;
    // those are visited too.
    for (size_t i = 0; i < o.children_.size(); ++i) rec(*o.children_[i]);
  };
  if (active_)
    for (size_t i = 0; i < active_->roots_.size(); ++i) rec(*active_->roots_[i]);
  for (size_t i = 0; i < persistent_->roots_.size(); ++i) rec(*persistent_->roots_[i]);
}

SceneObject* Engine::findActive(const std::function<bool(SceneObject&)>& match) const {
  // Depth first in tree order; an inactive object's whole branch is inactive in the hierarchy.
  std::vector<SceneObject*> stack;
  auto search = [&](const std::vector<std::unique_ptr<SceneObject>>& roots) -> SceneObject* {
    stack.clear();
    // Pushed in reverse because the stack hands back the last one first: for A, B, C the order in
    // is C, B, A, and A comes out with its whole branch before B.
    for (size_t i = roots.size(); i-- > 0;) stack.push_back(roots[i].get());
    while (!stack.empty()) {
      SceneObject& o = *stack.back();
      stack.pop_back();
      if (o.destroyed_ || !o.activeSelf()) continue;
      if (match(o)) return &o;
      for (size_t i = o.children_.size(); i-- > 0;) stack.push_back(o.children_[i].get());
    }
    return nullptr;
  };
  if (active_)
    if (SceneObject* o = search(active_->roots_)) return o;
  return search(persistent_->roots_);
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
  return findActive([&](SceneObject& o) { return o.tag == tag; });
}

// Matches by the address of the type description and passes over disabled components. The search
// yields an object, so the component itself is caught in a captured variable.
Behaviour* Engine::findFirst(const TypeDesc& type) const {
  Behaviour* found = nullptr;
  findActive([&](SceneObject& o) {
    for (auto& c : o.components())
      if (!c->destroyed_ && c->enabled() && c->type() == &type) {
        found = c.get();
        return true;
      }
    return false;
  });
  return found;
}

// ---------------- lifecycle ----------------

void Engine::enableBehaviour(Behaviour& b) {
  if (b.destroyed_) return;
  if (!b.awakened_) {
    b.awakened_ = true;
    if (!b.registered_) {
      // Registration comes before awake(), so a component created inside awake() lands behind this
      // one in a list of the same order. Each update list receives only components that declare
      // that callback.
      b.registered_ = true;
      const int order = b.order();
      unstarted_[order].push_back(&b);
      if (b.callbacks_ & kFixedUpdateCallback) fixedUpdates_[order].push_back(&b);
      if (b.callbacks_ & kUpdateCallback) updates_[order].push_back(&b);
      if (b.callbacks_ & kLateUpdateCallback) lateUpdates_[order].push_back(&b);
    }
    guarded(b, "awake", [&] { b.awake(); });
  }
  // The conditions are tested after awake() because it may have disabled or destroyed the
  // component, or switched its object off.
  if (!b.live_ && b.enabled_ && !b.destroyed_ && b.object().activeInHierarchy()) {
    b.live_ = true;
    guarded(b, "onEnable", [&] { b.onEnable(); });
  }
}

void Engine::disableBehaviour(Behaviour& b) {
  if (!b.live_) return;
  // Cleared before the callback, so a nested disable returns at once and onDisable() runs only
  // once.
  b.live_ = false;
  guarded(b, "onDisable", [&] { b.onDisable(); });
  // Comes after onDisable(), so sequences started there end as well. Calls queued with invoke()
  // are not dropped and still reach a disabled component.
  stopAllSequences(b);
}

void Engine::reportMissing(Behaviour& b, const char* what, const MissingReference& e) {
  log::error(b.typeName() + " on '" + b.object().path() + "': missing reference '" +
             (e.field().empty() ? std::string("?") : e.field()) + "' in " + what);
}

void Engine::reportError(Behaviour& b, const char* what, const std::exception& e) {
  log::error(b.typeName() + " on '" + b.object().path() + "': " + what + " failed: " + e.what());
}

void Engine::forgetBehaviours(const std::unordered_set<Behaviour*>& dying) {
  for (Groups* g : {&unstarted_, &fixedUpdates_, &updates_, &lateUpdates_})
    for (auto& [order, vec] : *g)
      std::erase_if(vec, [&](Behaviour* b) { return dying.count(b) != 0; });
}

template <class F>
void Engine::eachLive(Groups& groups, F&& f) {
  for (auto& [order, vec] : groups) {
    const size_t n = vec.size();  // components made during this walk start next frame
    // The second bound covers a callback that shortens the list, as unloading a scene directly
    // does.
    for (size_t i = 0; i < n && i < vec.size(); ++i) {
      Behaviour* b = vec[i];
      // Disabled components keep their place in the lists and are passed over here; those whose
      // start() has not run wait for it.
      if (b->live_ && !b->destroyed_ && b->started_) f(*b);
    }
  }
}

void Engine::runStarts() {
  bool any = false;
  for (auto& [order, vec] : unstarted_) {
    const size_t n = vec.size();
    for (size_t i = 0; i < n && i < vec.size(); ++i) {
      Behaviour* b = vec[i];
      if (b->live_ && !b->destroyed_ && !b->started_) {
        // Set before the call, so a nested runStarts() cannot start the component twice.
        b->started_ = true;
        any = true;
        guarded(*b, "start", [&] { b->start(); });
      }
    }
  }
  // Started ones leave the list; disabled ones wait in it for their first enable.
  if (any)
    for (auto& [order, vec] : unstarted_)
      std::erase_if(vec, [](Behaviour* b) { return b->started_; });
}

// One frame: clock, starts, fixed steps, starts again, updates, due sequences, delayed calls, late
// updates, then deletions and scene changes.
void Engine::frame(double unscaledDt) {
  for (size_t i = 0; i < frameStarting.size(); ++i) frameStarting[i]();
  clock_.advance(unscaledDt);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->clockMoved();
  runStarts();

  // The remainder carries over between frames. At 1/60 s and a 0.02 s step, frame 1 holds 0.0167
  // and makes no step; frames 2 to 6 make one each, so six frames give five steps, 0.1 s either
  // way. A time scale of 0 makes none.
  clock_.fixedAccumulator += clock_.deltaTime;
  // A tiny tolerance keeps 0.02 s steps from drifting a frame late on float rounding.
  while (clock_.fixedAccumulator >= clock_.fixedDeltaTime - 1e-9) {
    clock_.fixedAccumulator -= clock_.fixedDeltaTime;
    clock_.inFixedStep = true;
    eachLive(fixedUpdates_,
             [&](Behaviour& b) { guarded(b, "fixedUpdate", [&] { b.fixedUpdate(); }); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep();
    clock_.inFixedStep = false;
  }

  // Components enabled during the fixed steps are started here, so they take part in this frame's
  // updates.
  runStarts();
  eachLive(updates_, [&](Behaviour& b) { guarded(b, "update", [&] { b.update(); }); });

  runDueSequences();
  runDueInvokes();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterUpdate();

  eachLive(lateUpdates_, [&](Behaviour& b) { guarded(b, "lateUpdate", [&] { b.lateUpdate(); }); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterLateUpdate();

  endOfFrame();
}

void Engine::run(double seconds) {
  // Rounds to the nearest whole frame: 0.1 s gives 6 frames, while 0.008 s is 0.48 of a frame and
  // gives none.
  const int frames = static_cast<int>(seconds / Clock::kFrame + 0.5);
  for (int i = 0; i < frames && !quitRequested_; ++i) frame();
}

void Engine::endOfFrame() {
  if (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
    // The queues are emptied before any callback, so what onDestroy() destroys in turn is queued
    // for the next frame end.
    auto objs = std::move(pendingDestroyObjects_);
    auto comps = std::move(pendingDestroyComponents_);
    std::unordered_set<Behaviour*> dying;
    std::vector<Behaviour*> ordered;
    for (SceneObject* o : objs) {
      std::vector<Behaviour*> list;
      o->collectBehaviours(list, false);
      for (Behaviour* b : list)
        if (dying.insert(b).second) ordered.push_back(b);
    }
    for (Behaviour* b : comps)
      if (dying.insert(b).second) ordered.push_back(b);
    for (Behaviour* b : ordered)
      if (b->awakened_) guarded(*b, "onDestroy", [&] { b->onDestroy(); });
    forgetBehaviours(dying);
    // Single components go before the objects, since b->object_ must still exist to be reached.
    for (Behaviour* b : comps) {
      auto& list = b->object_->components_;
      std::erase_if(list, [&](const std::unique_ptr<Behaviour>& c) { return c.get() == b; });
    }
    // A parent destroyed in the same frame already took its children along.
    std::unordered_set<SceneObject*> set(objs.begin(), objs.end());
    for (SceneObject* o : objs) {
      bool ancestorDying = false;
      for (SceneObject* p = o->parent_; p; p = p->parent_)
        if (set.count(p)) ancestorDying = true;
      // Say child C is destroyed and then its parent P: both are queued, C is skipped here, and
      // erasing P deletes both. In the other order C is already marked by P and never queued.
      if (ancestorDying) continue;
      auto& from = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
      std::erase_if(from, [&](const std::unique_ptr<SceneObject>& c) { return c.get() == o; });
    }
  }
  sweepSequences();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->frameEnded();

  if (pendingAsync_) {
    // The first frame end shows progress; the scene swaps in at the next one.
    if (pendingAsync_->progress < 0.5f) {
      pendingAsync_->progress = 0.5f;
    } else {
      auto a = pendingAsync_;
      // Emptied before loading, so a new asynchronous request made by the incoming scene is kept.
      pendingAsync_.reset();
      try {
        loadSceneNow(a->scene);
      } catch (const std::exception& e) {
        log::error(e.what());
      }
      // Reached after a failed load too: isDone says that the attempt is over, not that the scene
      // is running.
      a->progress = 1;
      a->isDone = true;
    }
  }
  if (!pendingLoad_.empty()) {
    const std::string name = std::move(pendingLoad_);
    const bool reload = pendingReload_;
    // A moved-from string may hold anything, so it is cleared explicitly. Doing so before the load
    // also keeps a loadScene() made by the new scene's awake() for the next frame end.
    pendingLoad_.clear();
    pendingReload_ = false;
    try {
      // A scene loaded straight from its file (tools, tests) reloads from that file.
      if (reload && !entryByName(name) && active_ && !active_->file.empty())
        loadSceneFile(std::filesystem::path(active_->file), name);
      else
        loadSceneNow(name);
    } catch (const std::exception& e) {
      // When reading or building the file failed, the scene that was running carries on untouched.
      log::error(e.what());
    }
  }
}

// ---------------- delayed calls and sequences ----------------

void Engine::invoke(Behaviour& target, std::string_view op, double secs) {
  // The operation is checked now, so a wrong name throws at the caller and not later inside the
  // frame loop.
  const OpInfo* info = findOp(target, op);
  if (!info)
    throw std::invalid_argument(target.typeName() + " has no operation '" + std::string(op) + "'");
  if (info->arg != ArgKind::None)
    throw std::invalid_argument("operation '" + std::string(op) + "' of " + target.typeName() +
                                " takes an argument and cannot be called after a delay");
  // Due in scaled time, so a time scale of 0 holds the call back. The frame number makes even a
  // delay of 0 wait for the next frame.
  invokes_.push_back({target.handle(), std::string(op), clock_.time + secs, clock_.frameCount + 1});
}

void Engine::runDueInvokes() {
  std::vector<Invoke> due;
  // Does three things in one pass: due calls are copied out and removed, calls whose target is
  // gone are dropped, and the rest stay.
  std::erase_if(invokes_, [&](const Invoke& i) {
    if (clock_.time + 1e-9 >= i.due && clock_.frameCount >= i.minFrame) {
      due.push_back(i);
      return true;
    }
    return !detail::lookup(i.target);
  });
  // Earliest due time first; calls due at the same moment keep the order in which they were
  // queued.
  std::stable_sort(due.begin(), due.end(),
                   [](const Invoke& a, const Invoke& b) { return a.due < b.due; });
  // Run only after invokes_ has settled, because an operation may queue further calls. Each target
  // is looked up afresh, since an earlier call in this batch may have destroyed it.
  for (const Invoke& i : due) {
    auto* b = static_cast<Behaviour*>(detail::lookup(i.target));
    if (!b || b->destroyed_) continue;
    const OpInfo* info = findOp(*b, i.op);
    guarded(*b, i.op.c_str(), [&] { info->call(*b, OpArg{}); });
  }
}

// Takes over the coroutine and runs it at once, inside the caller, up to its first wait. An empty
// sequence is ignored.
void Engine::startSequence(Behaviour& owner, Sequence seq) {
  if (!seq.valid()) return;
  auto r = std::make_unique<Running>();
  r->owner = owner.handle();
  r->h = seq.release();
  // Records are held by pointer, so this one stays put when the body starts more sequences and
  // running_ grows.
  Running* raw = r.get();
  running_.push_back(std::move(r));
  resume(*raw);
}

void Engine::resume(Running& r) {
  auto* owner = static_cast<Behaviour*>(detail::lookup(r.owner));
  if (!owner || owner->destroyed_) {
    r.stopped = true;
    return;
  }
  // Keeps sweepSequences() from destroying the coroutine while its own body runs, for instance
  // when it stops itself or changes the scene.
  r.executing = true;
  r.h.resume();
  r.executing = false;
  if (r.h.done()) {
    r.stopped = true;
    if (auto err = r.h.promise().error) {
      const std::string& name = r.h.promise().name;
      const std::string what = "sequence " + (name.empty() ? std::string("(unnamed)") : name);
      // Rethrown inside guarded(), so an exception from a sequence is handled like one from any
      // component callback.
      guarded(*owner, what.c_str(), [&] { std::rethrow_exception(err); });
    }
    return;
  }
  const Wait& w = r.h.promise().wait;
  r.real = w.real;
  // Counted from the present moment in real or scaled time: a wait of 0.1 s begun at 1.0 is due at
  // 1.1. With the frame number below, a wait of 0 still lasts one frame.
  r.due = (w.real ? clock_.realTime : clock_.time) + w.seconds;
  r.minFrame = clock_.frameCount + 1;
}

void Engine::runDueSequences() {
  // Sequences started during this pass have already run to their first wait, so they are left for
  // the next frame.
  const size_t n = running_.size();
  for (size_t i = 0; i < n && i < running_.size(); ++i) {
    Running& r = *running_[i];
    if (r.stopped) continue;
    const double now = r.real ? clock_.realTime : clock_.time;
    // The small tolerance lets a sum of frame times that falls a hair short of the due time still
    // count.
    if (clock_.frameCount >= r.minFrame && now + 1e-9 >= r.due) resume(r);
  }
  sweepSequences();
}

void Engine::sweepSequences() {
  std::erase_if(running_, [](const std::unique_ptr<Running>& r) {
    if (!r->stopped || r->executing) return false;
    if (r->h) r->h.destroy();
    return true;
  });
}

// Only marks them: a sequence that stops its own owner's sequences runs on to its next wait, and a
// later sweep frees it.
void Engine::stopAllSequences(Behaviour& owner) {
  for (auto& r : running_)
    if (r->owner == owner.handle()) r->stopped = true;
}

void Engine::stopSequences(Behaviour& owner, std::string_view group) {
  for (auto& r : running_)
    if (r->owner == owner.handle() && r->h.promise().group == group) r->stopped = true;
}

std::vector<std::string> Engine::runningSequenceNames(const Behaviour& owner) const {
  std::vector<std::string> out;
  // A stopped sequence may stay in the list until the next sweep, so it is filtered out here.
  for (auto& r : running_)
    if (r->owner == owner.handle() && !r->stopped) out.push_back(r->h.promise().name);
  return out;
}

int Engine::runningSequences(const Behaviour& owner) const {
  int n = 0;
  for (auto& r : running_)
    if (r->owner == owner.handle() && !r->stopped) ++n;
  return n;
}

}  // namespace sw
