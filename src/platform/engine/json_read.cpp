// Bounded JSON reading: a SAX pass that counts depth and tracks the path around the DOM builder.
#include "platform/engine/json_read.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace sw {
namespace {

// Where the parser is: one step per open array or object.
struct Step {
  bool array = false;
  size_t index = 0;
  std::string key;
};

std::string pointerPart(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// Builds the DOM as nlohmann's own builder does, refusing to open a level past the limit. The
// parser itself keeps its state on the heap, so nothing recurses however deep the text goes.
class BoundedBuilder {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<json>;

  explicit BoundedBuilder(json& out) : dom_(out, true) {}

  bool null() { return value(dom_.null()); }
  bool boolean(bool v) { return value(dom_.boolean(v)); }
  bool number_integer(json::number_integer_t v) { return value(dom_.number_integer(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return value(dom_.number_unsigned(v)); }
  bool number_float(json::number_float_t v, const json::string_t& s) {
    return value(dom_.number_float(v, s));
  }
  bool string(json::string_t& v) { return value(dom_.string(v)); }
  bool binary(json::binary_t& v) { return value(dom_.binary(v)); }
  bool start_object(std::size_t n) { return open(false) && dom_.start_object(n); }
  bool key(json::string_t& k) {
    steps_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() { return close(dom_.end_object()); }
  bool start_array(std::size_t n) { return open(true) && dom_.start_array(n); }
  bool end_array() { return close(dom_.end_array()); }
  bool parse_error(std::size_t pos, const std::string& token,
                   const nlohmann::detail::exception& e) {
    return dom_.parse_error(pos, token, e);  // throws the parser's own error
  }

  bool tooDeep() const { return tooDeep_; }

  // The path of the value being read; long paths keep their two ends.
  std::string path() const {
    std::vector<std::string> parts;
    for (const Step& s : steps_)
      parts.push_back(s.array ? std::to_string(s.index) : pointerPart(s.key));
    if (!parts.empty() && !steps_.empty()) parts.pop_back();  // the level that was refused
    constexpr size_t kEnds = 6;
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts.size() > 2 * kEnds && i == kEnds) {
        out += "/...(" + std::to_string(parts.size() - 2 * kEnds) + " more levels)...";
        i = parts.size() - kEnds - 1;
        continue;
      }
      out += "/" + parts[i];
    }
    return out;
  }

 private:
  bool value(bool ok) {
    if (!steps_.empty() && steps_.back().array) ++steps_.back().index;
    return ok;
  }
  bool open(bool array) {
    steps_.push_back(Step{array, 0, {}});
    if (static_cast<int>(steps_.size()) > kMaxJsonDepth) {
      tooDeep_ = true;
      return false;
    }
    return true;
  }
  bool close(bool ok) {
    steps_.pop_back();
    return value(ok);
  }

  Dom dom_;
  std::vector<Step> steps_;
  bool tooDeep_ = false;
};

}  // namespace

JsonReadError::JsonReadError(std::string file, std::string jsonPath, const std::string& problem)
    : std::runtime_error(file + ": " + (jsonPath.empty() ? "" : jsonPath + ": ") + problem),
      file_(std::move(file)),
      path_(std::move(jsonPath)),
      problem_(problem) {}

json parseJson(std::string_view text, const std::string& name) {
  json out;
  BoundedBuilder builder(out);
  try {
    json::sax_parse(text, &builder);
  } catch (const json::exception& e) {
    throw JsonReadError(name, "", e.what());
  }
  if (builder.tooDeep())
    throw JsonReadError(
        name, builder.path(),
        "arrays and objects nest more than " + std::to_string(kMaxJsonDepth) + " deep here");
  return out;
}

json readJsonFile(const std::filesystem::path& file, const std::string& shownName) {
  const std::string name = shownName.empty() ? file.string() : shownName;
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec))
    throw JsonReadError(name, "", "is a folder, not a JSON file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw JsonReadError(name, "", "cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw JsonReadError(name, "", "cannot read the file");
  return parseJson(text.str(), name);
}

}  // namespace sw
