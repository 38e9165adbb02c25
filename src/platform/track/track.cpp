// Track types and the "track" expander: paths as point lists, links written as "@Path:index".
#include "platform/track/track.h"

#include "platform/engine/scene_loader.h"
#include "platform/track/track_anchor.h"
#include "platform/track/track_train.h"

namespace sw {
namespace {

// "@Path:index" names a control point of this track; anything else passes through unchanged.
// The points are written relative to the track ("./Path/CP3"), so a track file can stand anywhere.
json rewriteRefs(const json& v, const std::map<std::string, size_t>& pointCounts, LoadContext& ctx,
                 const std::string& jp, std::vector<std::string>* found) {
  // Walks the value recursively, so references are found at any depth inside arrays and objects. A
  // bad reference is reported and becomes null, and the rest is still processed.
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s.empty() || s[0] != '@') return v;
    const size_t colon = s.find(':');
    // For "@Main:3" the colon is at 5, so four characters, "Main", are taken. Without a colon the
    // whole rest is the name and the index stays 0.
    const std::string pathName =
        s.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
    auto it = pointCounts.find(pathName);
    if (it == pointCounts.end()) {
      ctx.error(jp, "'" + s + "': the track has no path '" + pathName + "'");
      return nullptr;
    }
    int index = 0;
    if (colon != std::string::npos) {
      const std::string num = s.substr(colon + 1);
      if (num == "end") {
        // On a path of five points "end" gives index 4, the point named CP4.
        index = static_cast<int>(it->second) - 1;
      } else {
        try {
          index = std::stoi(num);
        } catch (const std::exception&) {
          // Text that is no number, or one too large for an int, becomes -1 so that the range
          // check below reports it.
          index = -1;
        }
      }
    }
    if (index < 0 || index >= static_cast<int>(it->second)) {
      ctx.error(
          jp, "'" + s + "': path '" + pathName + "' has " + std::to_string(it->second) + " points");
      return nullptr;
    }
    const std::string path = "./" + pathName + "/CP" + std::to_string(index);
    // Only the caller that derives a point's links from its components passes a list; the others
    // pass nullptr.
    if (found) found->push_back(path);
    return path;
  }
  if (v.is_array() || v.is_object()) {
    // Works on a copy, leaving the track file's own JSON unchanged. The counter i is needed
    // because an array iterator has no key for the error path.
    json out = v;
    size_t i = 0;
    for (auto it = out.begin(); it != out.end(); ++it, ++i)
      *it = rewriteRefs(*it, pointCounts, ctx,
                        jp + "/" + (v.is_object() ? it.key() : std::to_string(i)), found);
    return out;
  }
  return v;
}

json expandTrack(const json& node, LoadContext& ctx, const std::string& jp) {
  const json& ex = node["expand"];
  const std::string ep = jp + "/expand";
  // Everything but the expansion itself, which the points below replace.
  json out = json::object();
  for (auto it = node.begin(); it != node.end(); ++it)
    if (it.key() != "expand") out[it.key()] = it.value();
  if (!node.contains("name") || !node["name"].is_string()) {
    ctx.error(jp + "/name", "a track needs a name");
    return out;
  }
  // Filled for all paths before any point is built, so a link may name a path that comes later in
  // the list.
  std::map<std::string, size_t> pointCounts;
  for (auto it = ex.begin(); it != ex.end(); ++it)
    if (it.key() != "kind" && it.key() != "paths")
      ctx.error(ep + "/" + it.key(), "unknown track key '" + it.key() + "' (kind, paths)");
  if (!ex.contains("paths") || !ex["paths"].is_array() || ex["paths"].empty()) {
    ctx.error(ep + "/paths", "expected a list of paths");
    return out;
  }
  const json& paths = ex["paths"];
  for (size_t i = 0; i < paths.size(); ++i) {
    const json& p = paths[i];
    const std::string pp = ep + "/paths/" + std::to_string(i);
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
      ctx.error(pp, "a path needs a \"name\"");
      // The remaining paths are still checked, so one load reports as many errors as it can. A
      // path skipped here has no count, and references to it fail.
      continue;
    }
    if (!p.contains("points") || !p["points"].is_array() || p["points"].size() < 2) {
      ctx.error(pp + "/points", "a path needs at least two points");
      continue;
    }
    const std::string name = p["name"].get<std::string>();
    if (pointCounts.count(name)) ctx.error(pp + "/name", "path '" + name + "' appears twice");
    pointCounts[name] = p["points"].size();
  }
  // Children the node already has are kept, and the built paths follow them.
  if (!out.contains("children")) out["children"] = json::array();
  for (size_t i = 0; i < paths.size(); ++i) {
    const json& p = paths[i];
    const std::string pp = ep + "/paths/" + std::to_string(i);
    if (!p.is_object() || !p.contains("points") || !p["points"].is_array() || !p.contains("name"))
      continue;
    for (auto it = p.begin(); it != p.end(); ++it)
      if (it.key() != "name" && it.key() != "points" && it.key() != "next")
        ctx.error(pp + "/" + it.key(), "unknown path key '" + it.key() + "'");
    // Errors in the built path and points are reported where the track file wrote them.
    const std::string builtPath = jp + "/children/" + std::to_string(out["children"].size());
    // The index is the child count before this path is appended, not i. With two existing children
    // the first path is mapped at children/2.
    ctx.mapSource(builtPath, ctx.source(pp));
    json pathObj = {{"name", p["name"]},
                    {"components", json::array({{{"type", "SplinePath"}}})},
                    {"children", json::array()}};
    const json& pts = p["points"];
    for (size_t k = 0; k < pts.size(); ++k) {
      const json& pt = pts[k];
      const std::string kp = pp + "/points/" + std::to_string(k);
      json cp = {{"type", "ControlPoint"}};
      // This name must match the "CP" plus index that rewriteRefs() writes, or the links would not
      // resolve.
      json obj = {{"name", "CP" + std::to_string(k)}};
      json marker, extra = json::array();
      if (pt.is_array()) {
        // The short form gives a position only; links, markers and components need the object
        // form.
        obj["position"] = pt;
      } else if (pt.is_object()) {
        std::vector<std::string> refs;
        for (auto it = pt.begin(); it != pt.end(); ++it) {
          const std::string& key = it.key();
          if (key == "position") {
            obj["position"] = it.value();
          } else if (key == "marker") {
            // Held apart until all keys are read, because its place among the components must not
            // depend on key order.
            marker = {{"type", "JunctionMarker"}, {"UseJunction", it.value()}};
          } else if (key == "links") {
            cp["connections"] = rewriteRefs(it.value(), pointCounts, ctx, kp + "/links", nullptr);
          } else if (key == "followUp") {
            cp["followUp"] = rewriteRefs(it.value(), pointCounts, ctx, kp + "/followUp", nullptr);
          } else if (key == "components") {
            if (!it.value().is_array()) {
              ctx.error(kp + "/components", "expected an array");
              continue;
            }
            // Collects the points these components refer to in refs, in the order they are met,
            // for the default links below.
            for (auto& c : rewriteRefs(it.value(), pointCounts, ctx, kp + "/components", &refs))
              extra.push_back(std::move(c));
          } else {
            ctx.error(kp + "/" + key, "unknown point key '" + key + "'");
          }
        }
        if (!obj.contains("position")) ctx.error(kp, "a point needs a \"position\"");
        // Points named by the extra components (a junction's branches) are its links unless listed.
        if (!cp.contains("connections") && !refs.empty()) cp["connections"] = refs;
      } else {
        ctx.error(kp, "expected [x, y, z] or an object with a \"position\"");
      }
      // The path's "next" belongs to its last point and replaces a "followUp" written on that
      // point.
      if (k + 1 == pts.size() && p.contains("next"))
        cp["followUp"] = rewriteRefs(p["next"], pointCounts, ctx, pp + "/next", nullptr);
      // The marker comes right after the point, ahead of the point's other components.
      const std::string builtPoint = builtPath + "/children/" + std::to_string(k);
      ctx.mapSource(builtPoint, ctx.source(kp));
      // The ControlPoint is component 0 and a marker, if present, is 1. The first extra component
      // is therefore 2 with a marker and 1 without, and this offset must follow the push order
      // below.
      if (pt.is_object() && pt.contains("components") && pt["components"].is_array())
        for (size_t m = 0; m < pt["components"].size(); ++m)
          ctx.mapSource(
              builtPoint + "/components/" + std::to_string(1 + (marker.is_null() ? 0 : 1) + m),
              ctx.source(kp + "/components/" + std::to_string(m)));
      json comps = json::array();
      comps.push_back(std::move(cp));
      // Still null when the point had no "marker" key, and then no component is added.
      if (!marker.is_null()) comps.push_back(std::move(marker));
      for (auto& e : extra) comps.push_back(std::move(e));
      obj["components"] = std::move(comps);
      pathObj["children"].push_back(std::move(obj));
    }
    out["children"].push_back(std::move(pathObj));
  }
  return out;
}
}  // namespace

void registerTrackTypes(Registry& r) {
  // expandTrack() writes the names SplinePath, ControlPoint and JunctionMarker as text, so a
  // rename here must be made there too.
  r.add<SplinePath>("SplinePath");
  r.add<ControlPoint>("ControlPoint");
  r.add<JunctionMarker>("JunctionMarker");
  r.add<PathFollower>("PathFollower");
  r.add<TrackCar>("TrackCar");
  r.add<TrackTrain>("TrackTrain");
  r.add<TrackAnchor>("TrackAnchor");
  SceneLoader::registerExpander("track", expandTrack);
}

}  // namespace sw
