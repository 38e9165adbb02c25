// The engine: scenes and their list, the frame loop, delayed calls, sequences and services.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sequence.h"

namespace sw {

struct ScenePart;

/// A loaded scene: its name, list position and root objects.
class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  std::filesystem::path file;
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  /// Object by absolute path "/Root/Child" inside this scene.
  SceneObject* find(std::string_view path) const;
  /// The stand-in of a part not built yet (an object placed with "onDemand") that a path runs
  /// into, or nullptr.
  SceneObject* unbuiltPartOn(std::string_view path) const;
  /// The stand-ins of the parts not built yet that references of this component wait for.
  std::vector<SceneObject*> partsAwaitedBy(const Entity& holder) const;

 private:
  friend class Engine;
  friend class SceneObject;
  friend class SceneLoader;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::shared_ptr<ScenePart>> parts_;  // what each part's build needs
};

/// A per-engine subsystem (physics, audio, UI routing) hooked into the frame loop.
class System {
 public:
  virtual ~System() = default;
  /// After the fixedUpdate callbacks of one fixed step (trigger detection goes here).
  virtual void fixedStep() {}
  /// After update, resumed sequences and due delayed calls, before lateUpdate (tweens go here).
  virtual void afterUpdate() {}
  /// After lateUpdate, before the end of the frame.
  virtual void afterLateUpdate() {}
  /// Before a scene's objects are destroyed.
  virtual void sceneUnloading(Scene&) {}
  /// After the clock advanced, before any start (the local clock follows real time here).
  virtual void clockMoved() {}
  /// At the end of the frame, after its destructions (the store commits here).
  virtual void frameEnded() {}
  /// A built scene is about to replace the active one (the store commits before the swap).
  virtual void sceneSwapping() {}
};

/// Progress of an asynchronous scene load.
struct AsyncLoad {
  std::string scene;
  float progress = 0;
  bool isDone = false;
};

/// One entry of the scene list.
struct SceneEntry {
  std::string name;
  std::filesystem::path file;
};

/// Thrown when a scene cannot be loaded; what() lists every problem.
class SceneLoadError : public std::runtime_error {
 public:
  SceneLoadError(const std::string& file, std::vector<std::string> errors);
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::vector<std::string> errors_;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine the running game uses (the most recently created live one).
  static Engine& current();
  static bool exists();

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Random& random() { return random_; }

  // ---- scenes ----
  /// Reads content/scenes/list.json (or another list); order binds.
  void loadSceneList(const std::filesystem::path& listFile);
  void setSceneList(std::vector<SceneEntry> list) { sceneList_ = std::move(list); }
  const std::vector<SceneEntry>& sceneList() const { return sceneList_; }
  /// Loads a scene now, replacing the active one (the persistent set stays).
  void loadSceneNow(std::string_view name);
  /// Loads a scene from a file or a JSON text directly (tests, tools).
  void loadSceneFile(const std::filesystem::path& file, std::string name = {});
  void loadSceneJson(const json& data, const std::string& name, const std::string& fileForErrors);
  /// Requests a load by name at the end of this frame, as a transition does.
  void loadScene(std::string_view name);
  /// Requests a load by list position at the end of this frame.
  void loadScene(int buildIndex);
  /// Starts an asynchronous load; the handle's isDone turns true once the scene is in.
  std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
  /// Reloads the active scene at the end of this frame.
  void reloadScene();
  Scene* activeScene() const { return active_.get(); }
  Scene& persistentScene() { return *persistent_; }
  /// Keeps a root object alive across scene loads.
  void dontDestroyOnLoad(SceneObject& obj);
  /// Called after every scene load (front ends rebuild their views).
  std::vector<std::function<void(Scene&)>> sceneLoaded;
  /// Called when a scene has been built and is about to replace the active one (its name).
  std::vector<std::function<void(const std::string&)>> sceneLoading;
  /// Called at the start of every frame, before the clock moves (a replay applies its inputs).
  std::vector<std::function<void()>> frameStarting;

  // ---- objects ----
  /// A new object in the active scene (or under a parent); active, no components.
  SceneObject& createObject(const std::string& name, SceneObject* parent = nullptr);
  /// Destroys an object (and its subtree) at the end of the frame.
  void destroy(SceneObject& obj);
  /// Destroys one component at the end of the frame.
  void destroy(Behaviour& b);
  /// Builds the contents of an object placed with "onDemand" now, if they are not built yet
  /// (showing it does this too); throws SceneLoadError naming the file and spot of each problem.
  void buildPart(SceneObject& obj);
  /// Object by absolute path in the active scene, then in the persistent set.
  SceneObject* findObject(std::string_view path) const;
  /// First active object with the tag.
  SceneObject* findWithTag(std::string_view tag) const;
  /// First live (active and enabled) component of a type, in scene order.
  Behaviour* findFirst(const TypeDesc& type) const;
  template <class T>
  T* findFirst() const {
    T* found = nullptr;
    findActive([&](SceneObject& o) {
      for (auto* c : o.getAll<T>())
        if (c->enabled()) {
          found = c;
          return true;
        }
      return false;
    });
    return found;
  }
  /// The first object, in the order of walk(), that is active in the hierarchy and matches. It
  /// stops at the first match and does not enter inactive branches, so a search run every frame
  /// costs the active part of the scene at most.
  SceneObject* findActive(const std::function<bool(SceneObject&)>& match) const;
  /// Visits every object of the active scene, then of the persistent set, in tree order.
  void walk(const std::function<void(SceneObject&)>& f) const;

  // ---- frame loop ----
  /// Runs one frame of the given real length (1/60 s by default).
  void frame(double unscaledDt = Clock::kFrame);
  /// Runs frames for the given real seconds.
  void run(double seconds);
  /// Asks the game to quit; front ends stop their loop and commit the store.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- time-based calls ----
  void invoke(Behaviour& target, std::string_view op, double seconds);
  void startSequence(Behaviour& owner, Sequence seq);
  void stopAllSequences(Behaviour& owner);
  /// Stops the owner's sequences of one group; the others run on.
  void stopSequences(Behaviour& owner, std::string_view group);
  int runningSequences(const Behaviour& owner) const;
  /// Debug names of the owner's running sequences, oldest first.
  std::vector<std::string> runningSequenceNames(const Behaviour& owner) const;
  int pendingInvokes() const { return static_cast<int>(invokes_.size()); }

  /// Runs one callback of a component; a missing reference or error is logged in one line.
  template <class F>
  bool guarded(Behaviour& b, const char* what, F&& f) {
    try {
      f();
      return true;
    } catch (const MissingReference& e) {
      reportMissing(b, what, e);
    } catch (const std::exception& e) {
      reportError(b, what, e);
    }
    return false;
  }

  // ---- services ----
  /// A per-engine service, made on first use; Systems among them join the frame loop.
  template <class S>
  S& service() {
    auto it = services_.find(typeid(S));
    if (it != services_.end()) return *static_cast<S*>(it->second.get());
    auto s = std::make_shared<S>(*this);
    S* raw = s.get();
    services_[typeid(S)] = s;
    if constexpr (std::is_base_of_v<System, S>) systems_.push_back(raw);
    return *raw;
  }
  template <class S>
  S* findService() const {
    auto it = services_.find(typeid(S));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  // internal (SceneObject/Behaviour)
  void behaviourBecameLive(Behaviour& b);
  void enableBehaviour(Behaviour& b);
  void disableBehaviour(Behaviour& b);

 private:
  struct Invoke {
    Handle target;
    std::string op;
    double due = 0;
    uint64_t minFrame = 0;
  };
  struct Running {
    Handle owner;
    Sequence::Handle h;
    double due = 0;
    bool real = false;
    uint64_t minFrame = 0;
    bool stopped = false;
    bool executing = false;
  };
  void reportMissing(Behaviour& b, const char* what, const MissingReference& e);
  void reportError(Behaviour& b, const char* what, const std::exception& e);
  void resume(Running& r);
  void runDueSequences();
  void runDueInvokes();
  void sweepSequences();
  void runStarts();
  // Components in update-group order, registration order inside a group.
  using Groups = std::map<int, std::vector<Behaviour*>>;
  template <class F>
  void eachLive(Groups& groups, F&& f);
  void forgetBehaviours(const std::unordered_set<Behaviour*>& dying);
  void endOfFrame();
  void unloadActive();
  void activateScene(Scene& s);
  void destroyRoots(std::vector<std::unique_ptr<SceneObject>> roots);
  SceneEntry* entryByName(std::string_view name);

  Clock clock_;
  Random random_;
  std::vector<SceneEntry> sceneList_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  // One list per callback, holding only the components whose type takes it, so a scene full of
  // passive components (texts, colliders, control points) costs nothing per frame.
  Groups unstarted_;  // awakened, start() not yet run
  Groups fixedUpdates_;
  Groups updates_;
  Groups lateUpdates_;
  std::vector<Behaviour*> pendingDestroyComponents_;
  std::vector<SceneObject*> pendingDestroyObjects_;
  bool needsCompact_ = false;
  std::vector<Invoke> invokes_;
  std::vector<std::unique_ptr<Running>> running_;
  std::string pendingLoad_;
  bool pendingReload_ = false;
  std::shared_ptr<AsyncLoad> pendingAsync_;
  bool quitRequested_ = false;
  std::map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<System*> systems_;
};

/// The running engine's clock (what components read as "time").
inline Clock& gameClock() {
  return Engine::current().clock();
}

}  // namespace sw
