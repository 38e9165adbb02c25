// Prefabs: included files, "$name" parameters, and the placing node laid over the file.
#include "platform/engine/prefab_template.h"

#include <algorithm>

namespace sw {
namespace {

bool nameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool nameChar(char c) {
  return nameStart(c) || (c >= '0' && c <= '9');
}

// The end of a "$name" starting at `at` (a '$'), or `at` when no name follows it.
size_t paramEnd(const std::string& s, size_t at) {
  if (at + 1 >= s.size() || !nameStart(s[at + 1])) return at;
  size_t e = at + 2;
  while (e < s.size() && nameChar(s[e])) ++e;
  return e;
}

// Builds the filled copy in one pass over the prefab (a scene load places hundreds of them); the
// key `skip` of the top object, the prefab's own defaults, is left out.
json substitute(const json& v, const json& args, std::vector<std::string>& missing,
                std::vector<std::string>& used, const char* skip = nullptr) {
  if (v.is_object()) {
    json out = json::object();
    auto& fields = out.get_ref<json::object_t&>();
    // The source is in key order already, so each key goes in at the end.
    for (auto it = v.begin(); it != v.end(); ++it)
      if (!skip || it.key() != skip)
        fields.emplace_hint(fields.end(), it.key(), substitute(it.value(), args, missing, used));
    return out;
  }
  if (v.is_array()) {
    json out = json::array();
    auto& items = out.get_ref<json::array_t&>();
    items.reserve(v.size());
    for (const auto& e : v) items.push_back(substitute(e, args, missing, used));
    return out;
  }
  if (!v.is_string()) return v;
  const std::string& s = v.get_ref<const std::string&>();
  size_t at = s.find('$');
  if (at == std::string::npos) return v;  // most strings name no parameter
  // A string that is one parameter takes the argument's own JSON type (numbers, arrays, lists).
  if (at == 0 && paramEnd(s, 0) == s.size()) {
    std::string name = s.substr(1);
    used.push_back(name);
    if (!args.contains(name)) {
      missing.push_back(std::move(name));
      return v;
    }
    return args[name];
  }
  std::string out;
  size_t begin = 0;
  for (; at != std::string::npos; at = s.find('$', at)) {
    const size_t end = paramEnd(s, at);
    if (end == at) {  // a '$' that names nothing stays as it is
      ++at;
      continue;
    }
    std::string name = s.substr(at + 1, end - at - 1);
    used.push_back(name);
    out.append(s, begin, at - begin);
    begin = at = end;
    if (!args.contains(name)) {
      missing.push_back(std::move(name));
      continue;
    }
    const json& a = args[name];
    out += a.is_string() ? a.get_ref<const std::string&>() : a.dump();
  }
  out.append(s, begin, std::string::npos);
  return out;
}

// A prefab's "$name" parameters filled from its "defaults" and the placing node's args; missing
// and unknown arguments are errors at argsPath, and then the prefab is not built (null).
json fillParameters(const json& tmpl, const json* args, const std::string& prefab, LoadContext& ctx,
                    const std::string& argsPath) {
  const size_t errorsBefore = ctx.errors.size();
  json values = tmpl.value("defaults", json::object());
  if (args) {
    if (!args->is_object()) {
      ctx.error(argsPath, "\"args\" must be an object");
      return nullptr;
    }
    for (auto it = args->begin(); it != args->end(); ++it) values[it.key()] = it.value();
  }
  std::vector<std::string> missing, used;
  json out = substitute(tmpl, values, missing, used, "defaults");
  for (const auto& m : missing)
    ctx.error(argsPath, "prefab '" + prefab + "' needs an argument '" + m + "'");
  if (args)
    for (auto it = args->begin(); it != args->end(); ++it)
      if (std::find(used.begin(), used.end(), it.key()) == used.end())
        ctx.error(argsPath + "/" + it.key(),
                  "prefab '" + prefab + "' has no parameter '" + it.key() + "'");
  return ctx.errors.size() == errorsBefore ? out : json();
}

// The placing node's keys over the prefab's object (children and components appended), with
// every part mapped to the file it was written in.
json layOver(json base, const json& node, const std::string& file, LoadContext& ctx,
             const std::string& jp, std::initializer_list<const char*> skip) {
  // Must be read before jp is mapped to the prefab file below, since afterwards source(jp) would
  // give the prefab and the placing node's spot would be lost.
  const SourceSpot outer = ctx.source(jp);
  ctx.mapSource(
      jp,
      {file, "", outer.text() + (outer.placedAt.empty() ? "" : ", placed at " + outer.placedAt)});
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string& key = it.key();
    if (std::find_if(skip.begin(), skip.end(), [&](const char* s) { return key == s; }) !=
        skip.end())
      continue;
    if ((key == "children" || key == "components") && base.contains(key) && base[key].is_array() &&
        it.value().is_array()) {
      for (size_t i = 0; i < it.value().size(); ++i) {
        // The size before the push is the index the new element gets. With two children in the
        // prefab, the node's child 0 lands at children/2 but is mapped back to children/0 of the
        // placing file.
        ctx.mapSource(
            jp + "/" + key + "/" + std::to_string(base[key].size()),
            {outer.file, outer.pointer + "/" + key + "/" + std::to_string(i), outer.placedAt});
        base[key].push_back(it.value()[i]);
      }
    } else {
      // Other keys replace the prefab's value whole; nested objects are not merged.
      base[key] = it.value();
      ctx.mapSource(jp + "/" + key, {outer.file, outer.pointer + "/" + key, outer.placedAt});
    }
  }
  return base;
}

}  // namespace

json includePrefab(const json& node, LoadContext& ctx, const std::string& jp) {
  if (!node["include"].is_string()) {
    ctx.error(jp + "/include", "expected a file name under content/");
    return nullptr;
  }
  const std::string rel = node["include"].get<std::string>();
  // The parsed file is shared by every placing; only the copy laid over is this node's own.
  const std::shared_ptr<const json> src = ctx.contentFile(rel, jp + "/include");
  if (!src || src->is_null()) return nullptr;
  const std::string file = LoadContext::contentFileName(rel);
  if (!src->is_object()) {
    ctx.errorIn({file, "", ctx.source(jp).text()}, "expected an object");
    return nullptr;
  }
  json base;
  if (node.contains("args") || src->contains("defaults")) {
    base = fillParameters(*src, node.contains("args") ? &node["args"] : nullptr, rel, ctx,
                          jp + "/args");
    if (base.is_null()) return nullptr;
  } else {
    base = *src;
  }
  return layOver(std::move(base), node, file, ctx, jp, {"include", "args"});
}

json expandPrefabTemplate(const json& node, LoadContext& ctx, const std::string& jp) {
  const json& ex = node["expand"];
  if (!ex.contains("prefab") || !ex["prefab"].is_string())
    throw std::runtime_error(
        "a menuPrefab needs \"prefab\": the name of a file in content/prefabs");
  const std::string prefab = ex["prefab"].get<std::string>();
  if (prefab.find('/') != std::string::npos || prefab.find("..") != std::string::npos)
    throw std::runtime_error("prefab '" + prefab +
                             "' must be a plain file name in content/prefabs");
  const std::string rel = "prefabs/" + prefab + ".json";
  const std::shared_ptr<const json> tmpl = ctx.contentFile(rel, jp + "/expand/prefab");
  if (!tmpl || tmpl->is_null()) return nullptr;
  if (!tmpl->is_object()) throw std::runtime_error("prefab '" + prefab + "' must be a JSON object");
  json out = fillParameters(*tmpl, ex.contains("args") ? &ex["args"] : nullptr, prefab, ctx,
                            jp + "/expand/args");
  if (out.is_null()) return nullptr;
  return layOver(std::move(out), node, LoadContext::contentFileName(rel), ctx, jp, {"expand"});
}

}  // namespace sw
