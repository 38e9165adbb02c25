// Prefab templates: parameter substitution over a JSON file under content/prefabs.
#include "platform/engine/prefab_template.h"

#include <algorithm>
#include <fstream>
#include <regex>

#include "platform/engine/content.h"
#include "platform/engine/json_read.h"

namespace sw {
namespace {

json substitute(const json& v, const json& args, std::vector<std::string>& missing,
                std::vector<std::string>& used) {
  if (v.is_object()) {
    json out = json::object();
    for (auto it = v.begin(); it != v.end(); ++it)
      out[it.key()] = substitute(it.value(), args, missing, used);
    return out;
  }
  if (v.is_array()) {
    json out = json::array();
    for (const auto& e : v) out.push_back(substitute(e, args, missing, used));
    return out;
  }
  if (!v.is_string()) return v;
  static const std::regex param(R"(\$([A-Za-z_][A-Za-z0-9_]*))");
  const std::string s = v.get<std::string>();
  std::smatch m;
  // A string that is one parameter takes the argument's own JSON type (numbers, arrays, lists).
  if (std::regex_match(s, m, param)) {
    const std::string name = m[1];
    used.push_back(name);
    if (!args.contains(name)) {
      missing.push_back(name);
      return v;
    }
    return args[name];
  }
  std::string out;
  auto begin = s.cbegin();
  for (std::sregex_iterator it(s.begin(), s.end(), param), end; it != end; ++it) {
    const std::string name = (*it)[1];
    used.push_back(name);
    out.append(begin, s.cbegin() + it->position());
    begin = s.cbegin() + it->position() + it->length();
    if (!args.contains(name)) {
      missing.push_back(name);
      continue;
    }
    const json& a = args[name];
    out += a.is_string() ? a.get<std::string>() : a.dump();
  }
  out.append(begin, s.cend());
  return out;
}

}  // namespace

json expandPrefabTemplate(const json& node, LoadContext& ctx, const std::string& jp) {
  const json& ex = node["expand"];
  if (!ex.contains("prefab") || !ex["prefab"].is_string())
    throw std::runtime_error(
        "a menuPrefab needs \"prefab\": the name of a file in content/prefabs");
  const std::string prefab = ex["prefab"].get<std::string>();
  if (prefab.find('/') != std::string::npos || prefab.find("..") != std::string::npos)
    throw std::runtime_error("prefab '" + prefab +
                             "' must be a plain file name in content/prefabs");
  const auto file = contentDir() / "prefabs" / (prefab + ".json");
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    throw std::runtime_error("cannot open prefab '" + file.string() + "'");
  json tmpl = readJsonFile(file, "prefabs/" + prefab + ".json");
  ctx.readFile("prefabs/" + prefab + ".json");
  if (!tmpl.is_object()) throw std::runtime_error("prefab '" + prefab + "' must be a JSON object");
  json args = tmpl.value("defaults", json::object());
  tmpl.erase("defaults");
  if (ex.contains("args")) {
    if (!ex["args"].is_object()) throw std::runtime_error("\"args\" must be an object");
    for (auto it = ex["args"].begin(); it != ex["args"].end(); ++it) args[it.key()] = it.value();
  }
  std::vector<std::string> missing, used;
  json out = substitute(tmpl, args, missing, used);
  for (const auto& m : missing)
    ctx.error(jp + "/expand/args", "prefab '" + prefab + "' needs an argument '" + m + "'");
  if (ex.contains("args"))
    for (auto it = ex["args"].begin(); it != ex["args"].end(); ++it)
      if (std::find(used.begin(), used.end(), it.key()) == used.end())
        ctx.error(jp + "/expand/args/" + it.key(),
                  "prefab '" + prefab + "' has no parameter '" + it.key() + "'");
  // The using node's own keys win; its children and components come after the prefab's.
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (it.key() == "expand") continue;
    if ((it.key() == "children" || it.key() == "components") && out.contains(it.key()) &&
        it.value().is_array())
      for (const auto& e : it.value()) out[it.key()].push_back(e);
    else
      out[it.key()] = it.value();
  }
  return out;
}

}  // namespace sw
