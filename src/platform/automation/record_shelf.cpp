// Drive records on disk: written whole under a temporary name, best per level, rotated recent.
#include "platform/automation/record_shelf.h"

#include <algorithm>
#include <fstream>

#include "platform/engine/log.h"

namespace sw {
namespace fs = std::filesystem;

namespace {
// "drive-<n>.rec" -> n, or -1 for other names.
long driveNumber(const fs::path& p) {
  // "drive-" is six characters and ".rec" four, so the length minus ten leaves the digits:
  // "drive-12.rec" gives "12". A name with no digits makes stol throw and counts as -1.
  const std::string n = p.filename().string();
  if (n.rfind("drive-", 0) != 0 || p.extension() != ".rec") return -1;
  try {
    return std::stol(n.substr(6, n.size() - 10));
  } catch (const std::exception&) {
    return -1;
  }
}

// Level names become file names: "classic 3" -> "classic-3"; anything odd is dropped.
std::string fileWord(const std::string& level) {
  // A run of other characters becomes one dash and leading ones vanish, so "classic 3" and
  // "classic-3" share one best file.
  std::string out;
  for (char c : level)
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += c;
    else if (!out.empty() && out.back() != '-')
      out += '-';
  return out.empty() ? "none" : out;
}
}  // namespace

RecordShelf::RecordShelf(fs::path folder, Better better, size_t maxBytes)
    : folder_(std::move(folder)), better_(std::move(better)), maxBytes_(maxBytes) {}

fs::path RecordShelf::bestFile(const std::string& level) const {
  return folder_ / ("best-" + fileWord(level) + ".rec");
}

std::vector<fs::path> RecordShelf::recent() const {
  std::vector<fs::path> out;
  std::error_code ec;
  // The error_code forms make a missing folder an empty list instead of an exception.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
    if (driveNumber(it->path()) >= 0) out.push_back(it->path());
  // Sorted by number, since by name "drive-10" would come before "drive-9"; trim() takes the
  // oldest from the front and keep() the newest from the back.
  std::sort(out.begin(), out.end(),
            [](const fs::path& a, const fs::path& b) { return driveNumber(a) < driveNumber(b); });
  return out;
}

size_t RecordShelf::bytes() const {
  size_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".rec") total += static_cast<size_t>(it->file_size(ec));
  return total;
}

std::optional<Record> RecordShelf::best(const std::string& level) const {
  const fs::path f = bestFile(level);
  std::error_code ec;
  if (!fs::exists(f, ec)) return std::nullopt;
  try {
    // A refused best reads as none, so the next drive of that level takes its place in keep().
    return readRecordFile(f);
  } catch (const RecordRefused& e) {
    log::warn(std::string("records: ") + e.what());
    return std::nullopt;
  }
}

bool RecordShelf::write(const fs::path& file, const std::string& text) const {
  // Whole or not at all: a half-written best would lose the run it replaces.
  const fs::path tmp = file.string() + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed before the check, so a full disk shows up here and the old file stays untouched; the
    // block closes the stream before the rename.
    out.flush();
    if (!out) {
      std::error_code ec;
      fs::remove(tmp, ec);
      log::error("records: cannot write '" + tmp.string() + "'");
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) {
    log::error("records: cannot keep '" + file.string() + "': " + ec.message());
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

void RecordShelf::trim(size_t incoming) const {
  // Leaves at most kKeep - 1 drives, four of five, so the newcomer makes the fifth. Best files are
  // never removed here.
  auto drives = recent();
  std::error_code ec;
  // Room for the newcomer among the recent ones first, then under the byte bound.
  while (drives.size() >= static_cast<size_t>(kKeep) ||
         (!drives.empty() && bytes() + incoming > maxBytes_)) {
    fs::remove(drives.front(), ec);
    // Dropped from the list even if the removal failed, so the loop ends.
    drives.erase(drives.begin());
  }
}

fs::path RecordShelf::keep(const std::string& text, const std::string& level) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    log::error("records: cannot make '" + folder_.string() + "': " + ec.message());
    return {};
  }
  // The text must read back before anything is stored; the parsed record is also what better_
  // compares.
  Record mine;
  try {
    mine = parseRecord(text, "(this drive)");
  } catch (const RecordRefused& e) {
    log::error(std::string("records: ") + e.what());
    return {};
  }
  const fs::path bestPath = bestFile(level);
  const std::optional<Record> old = best(level);
  const bool isBest = !old || (better_ && better_(mine, *old));
  const size_t replaced = isBest && fs::exists(bestPath, ec) ? fs::file_size(bestPath, ec) : 0;
  // A new best is stored twice, so its growth counts too: 300 KB over a 200 KB best asks for 400
  // KB, with no old best 600 KB.
  trim(text.size() + (isBest ? text.size() - std::min(text.size(), replaced) : 0));
  // Still over the bound after trimming means the bests fill the folder.
  if (bytes() + text.size() > maxBytes_) {
    log::warn("records: the records folder is full; this drive is not kept");
    return {};
  }
  const auto drives = recent();
  // One past the highest number left, which keeps number order equal to age.
  const long n = drives.empty() ? 1 : driveNumber(drives.back()) + 1;
  const fs::path file = folder_ / ("drive-" + std::to_string(n) + ".rec");
  if (!write(file, text)) return {};
  // The drive file is already counted in bytes() here. If the best no longer fits or fails to
  // write, the drive is still kept and returned.
  if (isBest && bytes() + text.size() - replaced <= maxBytes_) write(bestPath, text);
  return file;
}

}  // namespace sw
