// Reading level records: the schema's checks, and the chosen level's record from the content.
#include "core/level_record.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "core/level_selection.h"
#include "platform/engine/content.h"
#include "platform/engine/content_cache.h"

namespace sw {
namespace {

// Turns a level file's JSON into a checked record and remembers the outcome per file. currentLevel
// takes mode and index from LevelSelection, levelRecord maps them to a path and gets the parsed
// JSON from ContentCache, and readLevelRecord checks it field by field. Faults are collected
// rather than stopping at the first, and a record comes out only when the check added none, so a
// caller of levelRecord gets either a record or a problem text. The remembered outcomes are shared
// state behind a mutex.
constexpr std::pair<Weather, const char*> kWeathers[] = {{Weather::None, "none"},
                                                         {Weather::Snow, "snow"},
                                                         {Weather::Sand, "sand"},
                                                         {Weather::RainClassic, "rain_classic"},
                                                         {Weather::RainCargo, "rain_cargo"}};

// Every key a level file may hold; anything else is most likely a misspelt one.
constexpr const char* kKeys[] = {"version", "stations", "prefix", "start", "countdown",
                                 "weather", "track",    "route",  "items", "limits"};

// What "limits" may set of the level's speed limits, each with its range: limits in km/h above
// 0, distances in metres, the tolerance in km/h and the warning's repeat in seconds.
struct LimitKey {
  const char* name;
  int lo, hi;
  bool aboveLo;  // lo itself is refused
};
// isLevelLimitKey and readLevelRecord both go by this table, so a key added here is accepted by
// both. With lo at 0, aboveLo decides whether 0 passes: a platformBefore of 0 does, a
// platformLimit of 0 does not.
constexpr LimitKey kLimitKeys[] = {
    {"platformLimit", 0, 300, true},   {"platformBefore", 0, 5000, false},
    {"junctionLimit", 0, 300, true},   {"junctionBefore", 0, 5000, false},
    {"junctionAfter", 0, 5000, false}, {"tolerance", 0, 50, false},
    {"warnEvery", 0, 600, true}};

// The longest station prefix: it stands before the count in the HUD's small box.
constexpr size_t kMaxPrefix = 8;

std::string typeOf(const json& j) {
  return j.is_null() ? "null" : j.type_name();
}

}  // namespace

const char* weatherName(Weather w) {
  for (const auto& [v, name] : kWeathers)
    if (v == w) return name;
  return "none";
}

bool isLevelLimitKey(std::string_view key) {
  return std::any_of(std::begin(kLimitKeys), std::end(kLimitKeys),
                     [&](const LimitKey& l) { return key == l.name; });
}

std::optional<LevelRecord> readLevelRecord(const json& f, std::vector<LevelRecordProblem>& out) {
  // The caller may pass a list that already holds problems; only growth past this size rejects the
  // record.
  const size_t before = out.size();
  auto fail = [&out](const std::string& pointer, const std::string& message) {
    out.push_back({pointer, message});
  };
  // The lookups by key below need an object, so this fault alone ends the reading at once.
  if (!f.is_object()) {
    fail("", "expected a level record (an object), found " + typeOf(f));
    return std::nullopt;
  }
  // A named variable, not a structured binding: the browser build's clang cannot capture those.
  for (const auto& item : f.items()) {
    // An unknown key is a fault like the others, so it costs the file its record even when the
    // known fields are right.
    const std::string& key = item.key();
    if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }) ==
        std::end(kKeys))
      fail("/" + key, "unknown key '" + key + "' in a level record");
  }

  LevelRecord r;
  // A whole number in [lo, hi] under `key`; false (with a problem) otherwise.
  auto whole = [&](const char* key, long long lo, long long hi, int& to) {
    // f is const, so looking up an absent key is undefined; each call comes after a contains check
    // on the same key.
    const json& v = f[key];
    // A number written as 3.0 is a floating-point value in the parsed JSON and is refused here,
    // although it is whole.
    if (!v.is_number_integer()) {
      fail(std::string("/") + key, "expected a whole number, found " + typeOf(v));
      return;
    }
    const long long n = v.get<long long>();
    if (n < lo || n > hi) {
      fail(std::string("/") + key,
           std::to_string(n) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
      return;
    }
    // The target is written only on success, so after a fault it still holds its default.
    to = static_cast<int>(n);
  };
  // A missing key has no place of its own in the file, so the fault points at the whole file.
  auto required = [&](const char* key) {
    if (f.contains(key)) return true;
    fail("", std::string("a level record needs \"") + key + "\"");
    return false;
  };

  if (required("version")) {
    // Stays 0 when whole() has already reported a fault, which keeps the comparison below from
    // adding a second one. The wide range lets a version such as 2 through to the clearer message
    // about versions.
    int version = 0;
    whole("version", 1, 1'000'000, version);
    if (version != 0 && version != kLevelRecordVersion)
      fail("/version", "this game reads level records of version " +
                           std::to_string(kLevelRecordVersion) + ", not " +
                           std::to_string(version));
  }
  if (required("stations")) whole("stations", 1, kMaxLevelStations, r.stations);
  if (required("prefix")) {
    if (!f["prefix"].is_string())
      fail("/prefix", "expected the text before the station count, found " + typeOf(f["prefix"]));
    else if ((r.prefix = f["prefix"].get<std::string>()).size() > kMaxPrefix)
      fail("/prefix", "longer than " + std::to_string(kMaxPrefix) + " characters");
  }
  // No start, or null, keeps the train where the gameplay scene puts it.
  if (f.contains("start") && !f["start"].is_null()) whole("start", 0, 1'000'000, r.start);
  if (required("countdown")) {
    const json& v = f["countdown"];
    if (!v.is_number()) {
      fail("/countdown", "expected seconds (a number), found " + typeOf(v));
    } else {
      const double s = v.get<double>();
      // 0 is refused and kMaxLevelCountdown itself is accepted; the check is made on the double,
      // before the value is narrowed to float.
      if (!std::isfinite(s) || s <= 0 || s > kMaxLevelCountdown)
        fail("/countdown", "expected seconds above 0 and at most " +
                               std::to_string(static_cast<int>(kMaxLevelCountdown)));
      else
        r.countdown = static_cast<float>(s);
    }
  }
  if (required("weather")) {
    const json& v = f["weather"];
    const auto* it = std::find_if(std::begin(kWeathers), std::end(kWeathers), [&](const auto& w) {
      // The type is tested first because reading a string from another JSON type throws.
      return v.is_string() && v.get<std::string>() == w.second;
    });
    if (it == std::end(kWeathers))
      fail("/weather", "expected none, snow, sand, rain_classic or rain_cargo, found " +
                           (v.is_string() ? "'" + v.get<std::string>() + "'" : typeOf(v)));
    else
      r.weather = it->first;
  }
  auto objectPath = [&](const json& v, const std::string& pointer, std::string& to) {
    // The length test refuses "/" alone, which names no object, and runs before the first
    // character is read, so an empty string is never indexed.
    if (!v.is_string() || v.get<std::string>().size() < 2 || v.get<std::string>()[0] != '/') {
      fail(pointer, "expected an object path (\"/Tracks/Track0/Path\"), found " +
                        (v.is_string() ? "'" + v.get<std::string>() + "'" : typeOf(v)));
      return false;
    }
    to = v.get<std::string>();
    return true;
  };
  if (required("track")) objectPath(f["track"], "/track", r.track);
  if (required("route")) {
    const json& v = f["route"];
    if (!v.is_array() || v.empty()) {
      fail("/route", "expected the paths from the start to the goal, in driving order");
    } else {
      for (size_t i = 0; i < v.size(); ++i) {
        std::string p;
        // A faulty entry is left out of r.route, but its fault already means that the record will
        // not be returned.
        if (objectPath(v[i], "/route/" + std::to_string(i), p)) r.route.push_back(p);
      }
      // Both sides must hold a usable path: front() on an empty route is undefined, and an empty
      // track has had its own fault.
      if (!r.track.empty() && !r.route.empty() && r.route.front() != r.track)
        fail("/route/0", "the route begins at '" + r.route.front() + "', not on the track '" +
                             r.track + "' the train starts on");
    }
  }
  // The level's own speed limits; left out, the game's (30 km/h before platforms, 40 around
  // junctions).
  if (f.contains("limits")) {
    // The limits are only checked here; LevelRecord has no field that carries them.
    const json& v = f["limits"];
    if (!v.is_object()) {
      fail("/limits", "expected an object of limit settings, found " + typeOf(v));
    } else {
      for (const auto& entry : v.items()) {
        const std::string pointer = "/limits/" + entry.key();
        const auto* k = std::find_if(std::begin(kLimitKeys), std::end(kLimitKeys),
                                     [&](const LimitKey& l) { return entry.key() == l.name; });
        if (k == std::end(kLimitKeys)) {
          std::string known;
          for (const LimitKey& l : kLimitKeys)
            known += (known.empty() ? "" : ", ") + std::string(l.name);
          fail(pointer, "unknown key '" + entry.key() + "' in the limits (" + known + ")");
          continue;
        }
        const json& n = entry.value();
        // The 0 merely avoids reading a non-number, which would throw; that case is reported
        // before d is judged. For a number the table decides: tolerance takes 0 to 50 with both
        // ends, warnEvery takes 0.5 and 600 but not 0.
        const double d = n.is_number() ? n.get<double>() : 0;
        if (!n.is_number())
          fail(pointer, "expected a number, found " + typeOf(n));
        else if (!std::isfinite(d) || d > k->hi || (k->aboveLo ? d <= k->lo : d < k->lo))
          fail(pointer, "expected " + std::string(k->aboveLo ? "above " : "from ") +
                            std::to_string(k->lo) + (k->aboveLo ? " and at most " : " to ") +
                            std::to_string(k->hi));
      }
    }
  }
  if (required("items") && !f["items"].is_array())
    fail("/items", "expected an array of items, found " + typeOf(f["items"]));
  // Faults from all the checks above meet here, so one pass reports everything wrong with the
  // file.
  if (out.size() != before) return std::nullopt;
  return r;
}

std::string levelRecordFile(int mode, int index) {
  // Any mode other than 1 gives a cargo name, so callers must settle the mode first, as
  // levelRecord does.
  return std::string("levels/") + (mode == 1 ? "classic_" : "cargo_") + std::to_string(index) +
         ".json";
}

bool isLevelRecordFile(std::string_view rel) {
  // Comparing with each generated name, instead of parsing rel, keeps the two functions in step:
  // "levels/cargo_9.json" matches, "levels/cargo_09.json" and "levels/cargo_10.json" do not.
  for (int mode = 1; mode <= 2; ++mode)
    for (int index = 0; index <= kLastLevel; ++index)
      if (rel == levelRecordFile(mode, index)) return true;
  return false;
}

LevelRecordResult levelRecord(int mode, int index) {
  // Checked before a file name is built, since an unknown mode would otherwise read a cargo file.
  if ((mode != 1 && mode != 2) || index < 0 || index > kLastLevel)
    return {nullptr, "no level for mode " + std::to_string(mode) + " index " +
                         std::to_string(index) + " (modes 1 and 2, indices 0.." +
                         std::to_string(kLastLevel) + ")"};
  const std::string rel = levelRecordFile(mode, index);
  const std::filesystem::path file = contentDir() / rel;
  ContentCache::Result read = ContentCache::read(file);
  if (!read.opened) return {nullptr, file.string() + ": cannot open the level record"};
  // The file opened but did not parse; an empty error path is shown as "/", the file's root.
  if (!read.value)
    return {nullptr, file.string() + ": " + (read.errorPath.empty() ? "/" : read.errorPath) + ": " +
                         read.parseError};
  // The cache hands out the same parse while the file is unchanged, so the record read from it is
  // kept beside it.
  struct Kept {
    // Holding the parse keeps it alive, so a later parse cannot reuse its address and pass for the
    // same one in the pointer comparison below.
    std::shared_ptr<const json> source;
    LevelRecordResult result;
  };
  static std::mutex mutex;
  static std::map<std::string, Kept> kept;
  // Taken after the file has been read, so it covers just the map and the conversion. The entry
  // reference k must not be used outside it.
  std::lock_guard lock(mutex);
  // A first request creates an entry with a null source. read.value is not null at this point, so
  // the two differ and the record gets read.
  Kept& k = kept[file.string()];
  if (k.source != read.value) {
    std::vector<LevelRecordProblem> problems;
    std::optional<LevelRecord> r = readLevelRecord(*read.value, problems);
    k.source = read.value;
    // Clears both fields, so a file that turned faulty does not keep its old record, nor a mended
    // one its old problem.
    k.result = {};
    if (r)
      k.result.record = std::make_shared<const LevelRecord>(std::move(*r));
    else
      k.result.problem = file.string() + ": " +
                         (problems[0].pointer.empty() ? "/" : problems[0].pointer) + ": " +
                         problems[0].message;
  }
  // Returns a copy made under the lock. The record itself is shared, so a caller's older record
  // stays valid after the entry is replaced.
  return k.result;
}

std::optional<CurrentLevel> currentLevel() {
  CurrentLevel c;
  // Tested first, so classic wins if both flags are 1.
  if (LevelSelection::mode1 == 1) {
    c.mode = 1;
    c.index = LevelSelection::currentLevelM1;
  } else if (LevelSelection::mode2 == 1) {
    c.mode = 2;
    c.index = LevelSelection::curren_levelm2;
  } else {
    return std::nullopt;
  }
  // The index is passed on unchecked; one out of range comes back as a problem, and the caller
  // still gets a CurrentLevel, with a null record.
  LevelRecordResult r = levelRecord(c.mode, c.index);
  c.record = std::move(r.record);
  c.problem = std::move(r.problem);
  return c;
}

}  // namespace sw
