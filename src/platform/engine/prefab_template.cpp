// Prefabs: included files, "$name" parameters, and the placing node laid over the file.
#include "platform/engine/prefab_template.h"

#include <algorithm>
#include <regex>

namespace sw {
namespace {

// Builds the JSON of a placed prefab in two steps: parameters are filled in first, then the
// placing node's own keys are laid over the result. includePrefab and expandPrefabTemplate are the
// two entries; both read the file through the LoadContext, pass it to fillParameters and finish in
// layOver. A null result means the prefab is not to be built. layOver also records in the context
// which file and pointer each part came from, so that later errors can name the place where the
// text was written.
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
  const std::string& s = v.get_ref<const std::string&>();
  if (s.find('$') == std::string::npos) return v;  // most strings name no parameter
  static const std::regex param(R"(\$([A-Za-z_][A-Za-z0-9_]*))");
  std::smatch m;
  // A string that is one parameter takes the argument's own JSON type (numbers, arrays, lists).
  if (std::regex_match(s, m, param)) {
    const std::string name = m[1];
    used.push_back(name);
    if (!args.contains(name)) {
      missing.push_back(name);
      return v;
    }
    // The argument is inserted as it is and not searched again, so a "$name" inside an argument
    // value stays literal.
    return args[name];
  }
  std::string out;
  auto begin = s.cbegin();
  // Copies the text between matches and puts arguments in their place. For "Page $n of $total"
  // with n = 2 and total = 5, the first match at position 5 appends "Page " and "2", the second at
  // 11 appends " of " and "5", and the append after the loop adds the empty rest. A "$" not
  // followed by a letter or underscore does not match and stays in the text.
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
    // Inside a longer string a text argument goes in without quotes; other types go in as their
    // JSON text.
    out += a.is_string() ? a.get<std::string>() : a.dump();
  }
  out.append(begin, s.cend());
  return out;
}

// A prefab's "$name" parameters filled from its "defaults" and the placing node's args; missing
// and unknown arguments are errors at argsPath, and then the prefab is not built (null).
json fillParameters(json tmpl, const json* args, const std::string& prefab, LoadContext& ctx,
                    const std::string& argsPath) {
  const size_t errorsBefore = ctx.errors.size();
  json values = tmpl.value("defaults", json::object());
  // Removed before substitution, so the defaults neither reach the built object nor count as uses
  // of a parameter.
  tmpl.erase("defaults");
  if (args) {
    if (!args->is_object()) {
      ctx.error(argsPath, "\"args\" must be an object");
      return nullptr;
    }
    // Arguments are written after the defaults and so replace those of the same name.
    for (auto it = args->begin(); it != args->end(); ++it) values[it.key()] = it.value();
  }
  std::vector<std::string> missing, used;
  json out = substitute(tmpl, values, missing, used);
  for (const auto& m : missing)
    ctx.error(argsPath, "prefab '" + prefab + "' needs an argument '" + m + "'");
  if (args)
    for (auto it = args->begin(); it != args->end(); ++it)
      if (std::find(used.begin(), used.end(), it.key()) == used.end())
        ctx.error(argsPath + "/" + it.key(),
                  "prefab '" + prefab + "' has no parameter '" + it.key() + "'");
  // The count from the start is compared, so errors recorded earlier in the load do not spoil this
  // prefab.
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
  json base = ctx.readContentFile(rel, jp + "/include");
  if (base.is_null()) return nullptr;
  const std::string file = LoadContext::contentFileName(rel);
  if (!base.is_object()) {
    ctx.errorIn({file, "", ctx.source(jp).text()}, "expected an object");
    return nullptr;
  }
  // A file with no defaults, placed without args, skips the parameter pass, and any "$" text in it
  // stays as written.
  if (node.contains("args") || base.contains("defaults")) {
    base = fillParameters(std::move(base), node.contains("args") ? &node["args"] : nullptr, rel,
                          ctx, jp + "/args");
    if (base.is_null()) return nullptr;
  }
  return layOver(std::move(base), node, file, ctx, jp, {"include", "args"});
}

json expandPrefabTemplate(const json& node, LoadContext& ctx, const std::string& jp) {
  const json& ex = node["expand"];
  if (!ex.contains("prefab") || !ex["prefab"].is_string())
    throw std::runtime_error(
        "a menuPrefab needs \"prefab\": the name of a file in content/prefabs");
  const std::string prefab = ex["prefab"].get<std::string>();
  // The name becomes part of a path, so separators and ".." are refused to keep the lookup inside
  // content/prefabs.
  if (prefab.find('/') != std::string::npos || prefab.find("..") != std::string::npos)
    throw std::runtime_error("prefab '" + prefab +
                             "' must be a plain file name in content/prefabs");
  const std::string rel = "prefabs/" + prefab + ".json";
  json tmpl = ctx.readContentFile(rel, jp + "/expand/prefab");
  if (tmpl.is_null()) return nullptr;
  if (!tmpl.is_object()) throw std::runtime_error("prefab '" + prefab + "' must be a JSON object");
  json out = fillParameters(std::move(tmpl), ex.contains("args") ? &ex["args"] : nullptr, prefab,
                            ctx, jp + "/expand/args");
  if (out.is_null()) return nullptr;
  // "expand" is an instruction to the loader and not a property of the object, so it is not copied
  // over the prefab.
  return layOver(std::move(out), node, LoadContext::contentFileName(rel), ctx, jp, {"expand"});
}

}  // namespace sw
