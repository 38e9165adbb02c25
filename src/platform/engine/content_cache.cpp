// Parsed content files by path, kept while the file stays the same.
#include "platform/engine/content_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include "platform/engine/json_read.h"

namespace sw {
namespace {

// What says a file is still the one that was parsed: rewriting it changes its size or its times,
// replacing it changes its inode.
struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{}, ctime{};
  bool operator==(const Identity& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

struct Entry {
  Identity id;
  // File times move in clock ticks of several milliseconds, so a file rewritten in the tick it
  // was read in can keep its identity: such a file is checked by its bytes on every read.
  bool racy = true;
  std::string bytes;  // the text the value was parsed from, kept while racy
  std::shared_ptr<const nlohmann::json> value;
};

bool identify(int fd, Identity& id) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  id = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  return true;
}

// Changed in the last two seconds: the identity alone cannot vouch for the bytes.
bool recent(const Identity& id) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto changed = std::chrono::seconds(std::max(id.mtime.tv_sec, id.ctime.tv_sec));
  return now - changed < std::chrono::seconds(3);
}

struct Cache {
  std::mutex mutex;
  std::unordered_map<std::string, Entry> entries;
};

Cache& cache() {
  // Never destroyed: taking apart every parsed file at exit cost a process more than reading one.
  static Cache& c = *new Cache;
  return c;
}

// The rest of an open file, or false when it cannot be read.
bool readAll(int fd, std::string& out) {
  char buf[16384];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0) return false;
    out.append(buf, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

ContentCache::Result ContentCache::read(const std::filesystem::path& file) {
  Result r;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return r;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  Identity id;
  if (!identify(fd, id)) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      r.opened = true;
      r.parseError = "is a folder, not a JSON file";
    }
    return r;
  }
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  auto it = c.entries.find(file.native());
  if (it != c.entries.end() && it->second.id == id && !it->second.racy) {
    r.opened = true;
    r.value = it->second.value;
    return r;
  }
  std::string bytes;
  if (!readAll(fd, bytes)) return r;
  r.opened = true;
  if (it != c.entries.end() && it->second.id == id && it->second.bytes == bytes) {
    r.value = it->second.value;
    it->second.racy = recent(id);
    if (!it->second.racy) it->second.bytes.clear();
    return r;
  }
  try {
    // Bounded in depth before any recursive code sees it.
    r.value = std::make_shared<const nlohmann::json>(parseJson(bytes, file.string()));
  } catch (const JsonReadError& e) {
    r.parseError = e.problem();
    r.errorPath = e.jsonPath();
    c.entries.erase(file.native());
    return r;
  }
  Entry& e = c.entries[file.native()];
  e.id = id;
  e.racy = recent(id);
  e.bytes = e.racy ? std::move(bytes) : std::string();
  e.value = r.value;
  return r;
}

}  // namespace sw
