// A real, tiny filesystem (a 64 KiB tmpfs) for the saved data, and a file that fills what is left.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace sw::test {

class TinyDisk {
 public:
  /// Mounts a tmpfs of `bytes` on a fresh folder; mounted() says whether the machine allowed it
  /// and, if not, why().
  explicit TinyDisk(size_t bytes = 64 * 1024) {
    char tmpl[] = "/tmp/steelway-disk-XXXXXX";
    if (!mkdtemp(tmpl)) {
      why_ = std::string("no folder for the mount: ") + std::strerror(errno);
      return;
    }
    path = tmpl;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
      why_ =
          std::string("mounting a tmpfs needs root or CAP_SYS_ADMIN here: ") + std::strerror(errno);
    else
      mounted_ = true;
  }
  ~TinyDisk() {
    if (mounted_) umount2(path.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

  /// Takes every free block with a file of its own; returns the bytes it took.
  size_t fill() {
    const int fd = ::open((path / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return 0;
    char block[1024] = {};
    size_t took = 0;
    for (ssize_t n; (n = ::write(fd, block, sizeof block)) > 0;) took += static_cast<size_t>(n);
    ::close(fd);
    return took;
  }
  /// Gives the filler's blocks back.
  void makeRoom() {
    std::error_code ec;
    std::filesystem::remove(path / "filler", ec);
  }

  std::filesystem::path path;

 private:
  bool mounted_ = false;
  std::string why_;
};

}  // namespace sw::test
