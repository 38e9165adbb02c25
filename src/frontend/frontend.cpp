// The front end's registration: component types, the menu prefab expander, station music, a check.
#include "frontend/frontend.h"

#include <cmath>
#include <fstream>
#include <regex>

#include "frontend/btn_shine.h"
#include "frontend/cam_train_sel.h"
#include "frontend/fadeinout.h"
#include "frontend/level_clicked.h"
#include "frontend/main_menu.h"
#include "frontend/scene_cues.h"
#include "frontend/scroll_texture.h"
#include "frontend/simple_rotator.h"
#include "frontend/splash_screen.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/content.h"
#include "platform/engine/scene_loader.h"
#include "platform/headless/script.h"

namespace sw {
namespace {

// ---- menu prefabs: a JSON template under content/prefabs with "$name" parameters ----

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

json expandMenuPrefab(const json& node, LoadContext& ctx, const std::string& jp) {
  const json& ex = node["expand"];
  if (!ex.contains("prefab") || !ex["prefab"].is_string())
    throw std::runtime_error(
        "a menuPrefab needs \"prefab\": the name of a file in content/prefabs");
  const std::string prefab = ex["prefab"].get<std::string>();
  if (prefab.find('/') != std::string::npos || prefab.find("..") != std::string::npos)
    throw std::runtime_error("prefab '" + prefab +
                             "' must be a plain file name in content/prefabs");
  const auto file = contentDir() / "prefabs" / (prefab + ".json");
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open prefab '" + file.string() + "'");
  json tmpl;
  try {
    tmpl = json::parse(in);
  } catch (const json::parse_error& e) {
    throw std::runtime_error("prefab '" + prefab + "': " + e.what());
  }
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

// ---- station music: five short loops in different keys and tempos ----

std::vector<float> stationTune(int sampleRate, int variant) {
  static constexpr float kRoots[5] = {220.0f, 246.94f, 196.0f, 261.63f, 174.61f};
  static constexpr int kSteps[5][8] = {{0, 4, 7, 12, 7, 4, 9, 7},
                                       {0, 3, 7, 10, 12, 10, 7, 3},
                                       {0, 7, 4, 9, 7, 12, 4, 7},
                                       {0, 2, 4, 7, 9, 7, 4, 2},
                                       {0, 5, 9, 12, 9, 5, 7, 4}};
  const float beat = 0.30f + 0.04f * static_cast<float>(variant);
  const int beatSamples = static_cast<int>(beat * static_cast<float>(sampleRate));
  std::vector<float> out(static_cast<size_t>(beatSamples) * 16, 0.0f);
  constexpr float kTau = 6.2831853f;
  for (int b = 0; b < 16; ++b) {
    const float note =
        kRoots[variant] * std::pow(2.0f, static_cast<float>(kSteps[variant][b % 8]) / 12.0f);
    const float bass = kRoots[variant] * 0.5f * (b < 8 ? 1.0f : 1.3348f);  // root, then the fourth
    for (int i = 0; i < beatSamples; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
      const float env = std::exp(-4.0f * t / beat);
      const float lead = std::sin(kTau * note * t) + 0.3f * std::sin(kTau * 2 * note * t);
      const float pad = 0.5f * std::sin(kTau * bass * t);
      out[static_cast<size_t>(b * beatSamples + i)] = 0.22f * (env * lead + pad);
    }
  }
  return out;
}

// ---- `expect-color REF RRGGBB[AA]`: the colour of an object's Image ----

std::string expectColor(ScriptRunner& r, const std::vector<std::string>& w) {
  if (w.size() < 3) return "expected expect-color REF RRGGBB[AA]|\"#RRGGBB[AA]\"|[r,g,b,a]";
  std::string err;
  SceneObject* o = r.resolveRef(w[1], err);
  if (!o) return err;
  const Image* img = o->get<Image>();
  if (!img) return "'" + o->path() + "' has no Image";
  // Scripts read '#' as the start of a comment, so a bare RRGGBB[AA] is taken as well.
  json want;
  if (w[2].find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
    want = "#" + w[2];
  } else {
    try {
      want = json::parse(w[2]);
    } catch (const json::parse_error&) {
      want = w[2];
    }
  }
  Color c;
  LoadContext ctx;
  ctx.file = "(automation)";
  Codec<Color>::load(c, want, ctx, "");
  if (!ctx.errors.empty()) return ctx.errors.front();
  const Color& g = img->color;
  const bool same = std::abs(c.r - g.r) < 0.01f && std::abs(c.g - g.g) < 0.01f &&
                    std::abs(c.b - g.b) < 0.01f && std::abs(c.a - g.a) < 0.01f;
  if (same) return {};
  return "expected colour " + w[2] + " at " + w[1] + ", got " + Codec<Color>::save(g).dump();
}

// ---- `wait-until REF active|inactive SECONDS`: frames until an object shows (or hides) ----

std::string waitUntil(ScriptRunner& r, const std::vector<std::string>& w) {
  if (w.size() < 4 || (w[2] != "active" && w[2] != "inactive"))
    return "expected wait-until REF active|inactive SECONDS";
  const bool want = w[2] == "active";
  const int limit = static_cast<int>(std::lround(std::stod(w[3]) / Clock::kFrame));
  for (int i = 0;; ++i) {
    // Objects come and go with scene loads, so the path is looked up afresh each frame.
    SceneObject* o = r.engine().findObject(w[1]);
    if ((o && o->activeInHierarchy()) == want) return {};
    if (i >= limit || r.engine().quitRequested()) break;
    r.frames(1);
  }
  return w[1] + " still not " + w[2] + " after " + w[3] + " s";
}

}  // namespace

void registerFrontendTypes(Registry& r) {
  r.add<splashScreen>("splashScreen");
  r.add<MainMenu>("MainMenu");
  r.add<LevelClicked>("LevelClicked");
  r.add<CamTrainSel>("CamTrainSel");
  r.add<fadeinout>("fadeinout");
  r.add<btnShine>("btnShine");
  r.add<scrollTexture>("scrollTexture");
  r.add<SimpleRotator>("SimpleRotator");
  r.add<SceneCues>("SceneCues");
  SceneLoader::registerExpander("menuPrefab", expandMenuPrefab);
  for (int v = 0; v < 5; ++v)
    clipLibrary().add("station_music_" + std::to_string(v + 1),
                      [v](int rate) { return stationTune(rate, v); });
  ScriptRunner::registerCommand("expect-color", expectColor);
  ScriptRunner::registerCommand("wait-until", waitUntil);
}

}  // namespace sw
