// Logging: one line per event to stderr, with an optional capture for tests.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sw::log {

/// Off is only a minimum level: setMinLevel(Level::Off) silences stderr (fuzzers).
enum class Level { Debug, Info, Warn, Error, Off };

/// Writes one line; every line also reaches the capture when one is installed.
void write(Level level, const std::string& line);
/// Lines that would flood the terminal every frame; shown only with --verbose.
inline void debug(const std::string& line) {
  write(Level::Debug, line);
}
inline void info(const std::string& line) {
  write(Level::Info, line);
}
inline void warn(const std::string& line) {
  write(Level::Warn, line);
}
inline void error(const std::string& line) {
  write(Level::Error, line);
}

/// Silences stderr output below the given level (Info by default; tests and the script runner keep
/// it quieter, --verbose shows Debug too).
void setMinLevel(Level level);

/// Collects every line written while alive; used by tests to assert on log output.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  /// Number of captured lines containing the given text.
  int count(const std::string& needle) const;
  void clear() { lines_.clear(); }

 private:
  friend void write(Level level, const std::string& line);
  std::vector<std::string> lines_;
  Capture* previous_;
};

}  // namespace sw::log
