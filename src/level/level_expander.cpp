// Level files: zones, platforms and props placed by distance along a track.
#include "level/level_expander.h"

#include "core/level_record.h"
#include "level/game_manger.h"
#include "platform/engine/scene_loader.h"
#include "platform/render/mesh_shape.h"

namespace sw {
namespace {

// Every key a level item may hold: anything else is most likely a misspelt one.
constexpr const char* kItemKeys[] = {
    "name",    "path",   "at",        "offset",     "yaw",        "zone",      "size",
    "station", "slider", "call",      "calls",      "clip",       "camera",    "prefab",
    "args",    "shape",  "look_size", "look_color", "look_style", "look_seed", "components",
    "active",  "tag",    "children",  "refs"};
constexpr const char* kCameraKeys[] = {"look", "fov", "depth"};

template <size_t N>
std::string listed(const char* const (&names)[N]) {
  std::string out;
  for (const char* n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}
template <size_t N>
bool among(const std::string& key, const char* const (&names)[N]) {
  for (const char* n : names)
    if (key == n) return true;
  return false;
}

// Reads one value of a level file with the scene loader's own field reader: a wrong type is an
// error naming the level file, the item and the field, never a JSON library exception.
template <class T>
bool readAs(LoadContext& ctx, const SourceSpot& at, const json& j, T& out) {
  LoadContext probe;
  probe.mapSource("", at);
  Codec<T>::load(out, j, probe, "");
  for (auto& e : probe.errors) ctx.errors.push_back(std::move(e));
  return probe.errors.empty();
}

// Turns a level description into ordinary scene JSON, in which each accepted item becomes a child
// object anchored at a distance along a track. expandLevel reads the level from a file or from the
// node itself, checks the items one by one and assembles their components, while zoneComponents
// adds what a zone kind needs and gmCall writes the bindings to the level controller. A faulty
// item is reported and left out; a level that cannot be read gives null. Along the way, generated
// positions are mapped to the level's own text, so later errors can name the place where the value
// was written.
const char* kGm = "/GameManager";
// What scene cameras aim at: the middle of the player's train.
const char* kViewTarget = "/Train/Car1/ViewTarget";

// Places an item on its track. expandLevel puts this component first in the list, and its source
// mapping for "/components/0/path" depends on that position.
json anchor(const std::string& path, double at, const json& offset, double yaw) {
  return {
      {"type", "TrackAnchor"}, {"path", path}, {"distance", at}, {"offset", offset}, {"yaw", yaw}};
}

json trigger(const json& size) {
  return {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", size}};
}

// Builds a binding to an operation of the controller and leaves "arg" out when it is null. For
// example, gmCall("StationReached", 2) gives target "/GameManager", op "GameManger.StationReached"
// and arg 2.
json gmCall(const std::string& op, const json& arg = nullptr) {
  json c = {{"target", kGm}, {"op", "GameManger." + op}};
  if (!arg.is_null()) c["arg"] = arg;
  return c;
}

// The zone kinds a level may place, with the components and wiring each one needs.
bool zoneComponents(const std::string& kind, const json& item, json& obj, json& comps,
                    const std::function<void(const std::string&)>& fail) {
  if (kind == "station") {
    if (!item.contains("station") || !item["station"].is_number_integer()) {
      fail("a station zone needs \"station\": its number (1, 2, ...)");
      return false;
    }
    // A station is a stop: its zone is the platform's stay zone, the doors open there and the
    // doors opening counts the station.
    comps.push_back({{"type", "TriggerDetector"}, {"is_Stay", true}, {"IsHurdle", false}});
    json stop = {{"type", "StationStop"},
                 {"station", item["station"]},
                 {"reached", json::array({gmCall("StationReached", item["station"])})}};
    if (item.contains("dwell")) stop["dwell"] = item["dwell"];
    comps.push_back(stop);
  } else if (kind == "warning") {
    obj["tag"] = "warningBreak";
  } else if (kind == "stay") {
    comps.push_back({{"type", "TriggerDetector"}, {"is_Stay", true}, {"IsHurdle", false}});
  } else if (kind == "hurdle") {
    comps.push_back({{"type", "TriggerDetector"}, {"is_Stay", false}, {"IsHurdle", true}});
  } else if (kind == "detector") {
    obj["tag"] = "SpeedDetector";
    json td = {{"type", "TriggerDetector"}, {"is_Stay", false}, {"IsHurdle", false}};
    if (item.contains("slider")) td["sliderLeftRight"] = item["slider"];
    comps.push_back(td);
  } else if (kind == "fail") {
    comps.push_back({{"type", "Failed"}, {"event01", json::array({gmCall("failed")})}});
  } else if (kind == "goal") {
    comps.push_back({{"type", "LevelComplete"}});
  } else if (kind == "sequence") {
    // A level sequence's zone: the train entering it calls the starter (or the cut scene) named.
    if (!item.contains("call") || !item["call"].is_string()) {
      fail("a sequence zone needs \"call\": the GameManger operation it starts");
      return false;
    }
    comps.push_back({{"type", "StationsCheck"},
                     {"attachedEvent", json::array({gmCall(item["call"].get<std::string>())})}});
  } else if (kind == "event") {
    // A zone that starts level events when the player's train reaches it: "calls" lists
    // GameManger operations by name, or whole bindings {target, op, arg} for other objects.
    if (!item.contains("calls") || !item["calls"].is_array() || item["calls"].empty()) {
      fail("an event zone needs \"calls\": GameManger operations or {target, op} bindings");
      return false;
    }
    json calls = json::array();
    for (const auto& c : item["calls"]) {
      if (c.is_string()) {
        calls.push_back(gmCall(c.get<std::string>()));
      } else if (c.is_object()) {
        calls.push_back(c);
      } else {
        fail("each of \"calls\" is an operation name or a {target, op} binding");
        return false;
      }
    }
    comps.push_back({{"type", "StationsCheck"}, {"attachedEvent", calls}});
  } else if (kind == "trigger") {
    // Just the volume: the item's own "components" say what reacts to it.
  } else if (kind == "checkpoint") {
    if (item.contains("clip") && !item["clip"].is_string()) {
      fail("a checkpoint's \"clip\" is the name of a clip (\"horn\")");
      return false;
    }
    comps.push_back({{"type", "AudioSource"}});
    comps.push_back({{"type", "CheckPoint"}, {"audioClip", item.value("clip", "horn")}});
  } else {
    fail("unknown zone kind '" + kind +
         "' (station, warning, stay, hurdle, detector, fail, goal, checkpoint, event, trigger, "
         "sequence)");
    return false;
  }
  return true;
}

}  // namespace

json expandLevel(const json& node, LoadContext& ctx, const std::string& jp) {
  const json& ex = node["expand"];
  json out = node;
  out.erase("expand");
  // `at` is where the level's own JSON was written: the level file, or the scene for an inline one.
  SourceSpot at;
  std::shared_ptr<const json> file;  // a level file's JSON, shared with the content cache
  const json* inLevel = nullptr;
  if (ex.contains("file")) {
    if (!ex["file"].is_string()) {
      ctx.error(jp + "/expand/file", "expected a level file name under content/");
      return nullptr;
    }
    const std::string rel = ex["file"].get<std::string>();
    file = ctx.contentFile(rel, jp + "/expand/file");
    if (!file) return nullptr;
    inLevel = file.get();
    const SourceSpot placing = ctx.source(jp);
    at = {LoadContext::contentFileName(rel), "",
          placing.text() + (placing.placedAt.empty() ? "" : ", placed at " + placing.placedAt)};
  } else if (ex.contains("level")) {
    inLevel = &ex["level"];
    at = ctx.source(jp + "/expand/level");
  } else {
    ctx.error(jp + "/expand", "a level expansion needs \"file\" or an inline \"level\"");
    return nullptr;
  }
  const json& level = *inLevel;
  auto spot = [&at](const std::string& pointer) {
    return SourceSpot{at.file, at.pointer + pointer, at.placedAt};
  };
  if (!level.is_object() || !level.contains("items") || !level["items"].is_array()) {
    ctx.errorIn(spot(""), "expected an object with an \"items\" array");
    return nullptr;
  }
  // A level's record is checked whole as it is built: a field of the wrong type or out of range
  // (a countdown of "ten") used to load a level that could not be played, its start, time and
  // stations missing, and say so only through the errors of everything that needed them.
  if (file && isLevelRecordFile(ex["file"].get<std::string>())) {
    std::vector<LevelRecordProblem> problems;
    const std::optional<LevelRecord> record = readLevelRecord(level, problems);
    for (const LevelRecordProblem& p : problems) ctx.errorIn(spot(p.pointer), p.message);
    // A start past the scene's start positions is as unplayable; the controller's list is read
    // once the scene around the level is built.
    if (record && record->start >= 0)
      ctx.later([&ctx, at = spot("/start"), start = record->start] {
        SceneObject* holder = ctx.resolve ? ctx.resolve(kGm) : nullptr;
        const GameManger* gm = holder ? holder->get<GameManger>() : nullptr;
        if (gm && start >= static_cast<int>(gm->posArray.size()))
          ctx.errorIn(at, "GameManger's posArray has no entry " + std::to_string(start) +
                              " (it has " + std::to_string(gm->posArray.size()) + ")");
      });
  }
  std::string defaultPath;
  if (level.contains("track") && !readAs(ctx, spot("/track"), level["track"], defaultPath))
    return nullptr;
  json children = out.contains("children") ? out["children"] : json::array();
  // The level controller's per-level references are filled by the items they name, so the scene
  // lists none of them: an item named like a reference field of GameManger fills it, and "refs"
  // fills others with the item or a part inside it.
  const TypeDesc* controller = registry().find("GameManger");
  json fills = out.contains("fills") ? out["fills"] : json::array();
  // A fill's faults are the item's: every part of the fill is mapped to where the item says it.
  auto mapFill = [&](const SourceSpot& s) {
    const std::string fp = jp + "/fills/" + std::to_string(fills.size());
    for (const char* part : {"", "/target", "/field", "/value"}) ctx.mapSource(fp + part, s);
  };
  const json& items = level["items"];
  for (size_t i = 0; i < items.size(); ++i) {
    const json& item = items[i];
    const std::string ip = "/items/" + std::to_string(i);
    auto fail = [&](const std::string& key, const std::string& msg) {
      ctx.errorIn(spot(ip + key), msg);
    };
    if (!item.is_object()) {
      fail("", "expected an object");
      continue;
    }
    if (!item.contains("name") || !item["name"].is_string()) {
      fail("", "every item needs a \"name\"");
      continue;
    }
    bool sound = true;
    for (const auto& entry : item.items())
      if (!among(entry.key(), kItemKeys)) {
        fail("/" + entry.key(),
             "unknown key '" + entry.key() + "' in a level item (" + listed(kItemKeys) + ")");
        sound = false;
      }
    // Every typed field read as the scene loader reads it, each fault named where it was written.
    auto typed = [&]<class T>(const char* key, T& to) {
      if (item.contains(key) && !readAs(ctx, spot(ip + "/" + key), item[key], to)) sound = false;
    };
    std::string path = defaultPath, zoneKind, shapeName, tag;
    double distance = 0, yaw = 0;
    Vec3 offset{0, 0, 0}, size{8, 6, 10}, lookSize{1, 1, 1};
    Color lookColor{1, 1, 1, 1};
    int station = 0, lookStyle = 0, lookSeed = 0;
    bool active = true;
    typed("path", path);
    typed("at", distance);
    typed("yaw", yaw);
    typed("offset", offset);
    typed("size", size);
    typed("zone", zoneKind);
    typed("station", station);
    typed("shape", shapeName);
    typed("look_size", lookSize);
    typed("look_color", lookColor);
    typed("look_style", lookStyle);
    typed("look_seed", lookSeed);
    typed("active", active);
    typed("tag", tag);
    if (item.contains("shape") && !shapeName.empty() && !MeshShape::knownShape(shapeName)) {
      fail("/shape", "unknown shape '" + shapeName + "'");
      sound = false;
    }
    if (item.contains("camera") && item["camera"].is_object()) {
      const json& cam = item["camera"];
      for (const auto& entry : cam.items())
        if (!among(entry.key(), kCameraKeys)) {
          fail("/camera/" + entry.key(),
               "unknown key '" + entry.key() + "' in a camera (" + listed(kCameraKeys) + ")");
          sound = false;
        }
      float fov = 0, depth = 0;
      std::string look;
      if (cam.contains("look") && !readAs(ctx, spot(ip + "/camera/look"), cam["look"], look))
        sound = false;
      if (cam.contains("fov") && !readAs(ctx, spot(ip + "/camera/fov"), cam["fov"], fov))
        sound = false;
      if (cam.contains("depth") && !readAs(ctx, spot(ip + "/camera/depth"), cam["depth"], depth))
        sound = false;
    }
    if (!sound) continue;
    const std::string name = item["name"].get<std::string>();
    if (const FieldInfo* f = controller ? controller->field(name) : nullptr;
        f && f->typeName == "ref") {
      mapFill(spot(ip + "/name"));
      // Optional: a scene without the level controller has nothing to wire.
      fills.push_back({{"target", kGm},
                       {"field", "GameManger." + name},
                       {"value", "./" + name},
                       {"optional", true}});
    }
    if (item.contains("refs")) {
      const json& refs = item["refs"];
      if (!refs.is_object()) {
        fail("/refs",
             "\"refs\" maps GameManger fields to the item (\".\") or a part inside it "
             "(\"./Look/Lamps\")");
        continue;
      }
      for (const auto& [field, v] : refs.items()) {
        const std::string inside = v.is_string() ? v.get<std::string>() : std::string();
        if (inside != "." && inside.rfind("./", 0) != 0) {
          fail("/refs/" + field, "expected \".\" (the item) or \"./Part\" (a part inside it)");
          continue;
        }
        if (controller && !controller->field(field)) {
          fail("/refs/" + field, "GameManger has no field '" + field + "'");
          continue;
        }
        mapFill(spot(ip + "/refs/" + field));
        fills.push_back({{"target", kGm},
                         {"field", "GameManger." + field},
                         {"value", "./" + name + (inside == "." ? "" : inside.substr(1))}});
      }
    }
    if (path.empty()) {
      fail("", "no \"path\" given and the level names no \"track\"");
      continue;
    }
    if (!item.contains("at")) {
      fail("", "needs \"at\": the distance along the path");
      continue;
    }
    // Where the built object's parts were written, so their errors name the level file.
    const std::string built = jp + "/children/" + std::to_string(children.size());
    ctx.mapSource(built, spot(ip));
    ctx.mapSource(built + "/components/0/path",
                  spot(item.contains("path") ? ip + "/path" : "/track"));
    json obj = {{"name", item["name"]}};
    json comps = json::array();
    comps.push_back(anchor(path, distance, json::array({offset.x, offset.y, offset.z}), yaw));
    if (item.contains("zone")) {
      if (!item["zone"].is_string()) {
        fail("/zone", "\"zone\" must be a zone kind name");
        continue;
      }
      const std::string& kind = zoneKind;
      json zone = json::array({trigger(json::array({size.x, size.y, size.z}))});
      if (!zoneComponents(kind, item, obj, zone,
                          [&](const std::string& msg) { fail("/zone", msg); }))
        continue;
      if (kind == "checkpoint") {
        // A checkpoint removes its parent when passed, so it gets a holder of its own.
        obj["children"] = json::array({{{"name", "Zone"}, {"components", zone}}});
      } else {
        for (auto& c : zone) comps.push_back(std::move(c));
      }
    }
    if (item.contains("camera")) {
      // A scene camera of a cut scene or shot: hidden until its sequence shows it, aimed at the
      // train wherever the train has stopped.
      const json& cam = item["camera"];
      if (!cam.is_object()) {
        fail("/camera", "\"camera\" must be an object (\"look\", \"fov\", \"depth\")");
        continue;
      }
      obj["active"] = false;
      comps.push_back({{"type", "Camera"},
                       {"fieldOfView", cam.value("fov", 50.0)},
                       {"depth", cam.value("depth", 3.0)}});
      comps.push_back({{"type", "LookAt"}, {"target", cam.value("look", kViewTarget)}});
    }
    if (item.contains("prefab")) {
      if (!item["prefab"].is_string()) {
        fail("/prefab", "\"prefab\" must be a file under content/");
        continue;
      }
      if (!obj.contains("children")) obj["children"] = json::array();
      ctx.mapSource(built + "/children/" + std::to_string(obj["children"].size()),
                    spot(ip + "/prefab"));
      json look = {{"name", "Look"}, {"include", item["prefab"]}};
      // A prefab with "$name" parameters takes them from the item's "args".
      if (item.contains("args")) look["args"] = item["args"];
      obj["children"].push_back(look);
    }
    if (item.contains("shape")) {
      json shape = {{"type", "MeshShape"}, {"shape", item["shape"]}};
      for (const char* k : {"size", "color", "style", "seed"})
        if (item.contains(std::string("look_") + k)) shape[k] = item[std::string("look_") + k];
      comps.push_back(shape);
    }
    if (item.contains("components")) {
      if (!item["components"].is_array()) {
        fail("/components", "\"components\" must be an array");
        continue;
      }
      for (size_t k = 0; k < item["components"].size(); ++k) {
        ctx.mapSource(built + "/components/" + std::to_string(comps.size()),
                      spot(ip + "/components/" + std::to_string(k)));
        comps.push_back(item["components"][k]);
      }
    }
    for (const char* k : {"active", "tag"})
      if (item.contains(k)) obj[k] = item[k];
    if (item.contains("children")) {
      if (!obj.contains("children")) obj["children"] = json::array();
      for (size_t k = 0; k < item["children"].size(); ++k) {
        ctx.mapSource(built + "/children/" + std::to_string(obj["children"].size()),
                      spot(ip + "/children/" + std::to_string(k)));
        obj["children"].push_back(item["children"][k]);
      }
    }
    obj["components"] = std::move(comps);
    children.push_back(std::move(obj));
  }
  if (level.contains("route")) {
    if (!level["route"].is_array()) {
      ctx.errorIn(spot("/route"), "\"route\" must list path objects in driving order");
    } else {
      json comps = out.contains("components") ? out["components"] : json::array();
      const std::string routeComponent = jp + "/components/" + std::to_string(comps.size());
      ctx.mapSource(routeComponent, spot("/route"));
      ctx.mapSource(routeComponent + "/paths", spot("/route"));
      comps.push_back({{"type", "AutopilotRoute"}, {"paths", level["route"]}});
      out["components"] = std::move(comps);
      // The limits before the route's platforms and junctions, and their warning tone. A
      // misspelt or mistyped setting of a record is refused above; an inline level's keeps the
      // game's.
      json limits = {{"type", "SpeedLimits"}};
      const std::string limitsAt = jp + "/children/" + std::to_string(children.size());
      if (level.contains("limits") && level["limits"].is_object())
        for (const auto& [k, v] : level["limits"].items())
          if (isLevelLimitKey(k) && v.is_number()) {
            ctx.mapSource(limitsAt + "/components/1/" + k, spot("/limits/" + k));
            limits[k] = v;
          }
      children.push_back(
          {{"name", "SpeedLimits"},
           {"components",
            json::array(
                {{{"type", "AudioSource"}, {"clip", "crossing_bell"}, {"volume", 0.4}}, limits})}});
    }
  }
  out["children"] = std::move(children);
  if (!fills.empty()) out["fills"] = std::move(fills);
  return out;
}

std::vector<std::pair<std::string, std::string>> levelItemFills(const json& item) {
  std::vector<std::pair<std::string, std::string>> out;
  const TypeDesc* controller = registry().find("GameManger");
  if (!controller || !item.is_object()) return out;
  if (item.contains("name") && item["name"].is_string())
    if (const FieldInfo* f = controller->field(item["name"].get<std::string>());
        f && f->typeName == std::string("ref"))
      out.emplace_back(f->name, "/name");
  if (item.contains("refs") && item["refs"].is_object())
    for (const auto& entry : item["refs"].items())
      if (controller->field(entry.key())) out.emplace_back(entry.key(), "/refs/" + entry.key());
  return out;
}

// Called by registerLevelTypes, which has to run before a scene containing a level is loaded.
void registerLevelExpander() {
  SceneLoader::registerExpander("level", expandLevel);
}

}  // namespace sw
