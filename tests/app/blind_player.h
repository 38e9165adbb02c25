// A player at a real window who sees the game only through --queries and types real X key events
// (xdotool), each key only once the game would take it: a key typed before (a scene still coming
// up, a panel still opening, the drive not started) is lost, and on a busy machine "before" can
// last seconds.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "run_steelway.h"

namespace sw::test {

class BlindPlayer {
 public:
  using SteadyClock = std::chrono::steady_clock;

  explicit BlindPlayer(Child& game) : game_(game) {}

  /// The answers to look-only lines, in order; empty when the game is gone.
  std::vector<std::string> ask(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    if (!game_.send(text)) return {};
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string rest;
      if (!game_.lineAfter("answer " + std::to_string(++asked_) + ": ", from_, rest)) return {};
      // "X = value" for print lines, "ok" or "FAILED ..." for expectations.
      const size_t eq = rest.find(" = ");
      out.push_back(eq == std::string::npos ? rest : rest.substr(eq + 3));
    }
    return out;
  }
  std::string one(const std::string& line) {
    const auto a = ask({line});
    return a.empty() ? "(gone)" : a[0];
  }

  /// Waits until `key` would act: on exactly `expect` ("slider_step /Canvas/HUD/Throttle") when
  /// given, else on anything that takes it. False (and a failure naming the key and what it would
  /// do) when that does not come within `seconds`.
  bool ready(const std::string& key, const std::string& expect = {}, double seconds = 60) {
    const auto until = SteadyClock::now() + std::chrono::duration<double>(seconds);
    std::string now;
    do {
      now = one("print key " + key);
      if (expect.empty() ? now != "none" && now.find("(refused") == std::string::npos
                         : now == expect)
        return true;
      if (now == "(gone)") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } while (SteadyClock::now() < until);
    ADD_FAILURE() << "the key " << key << " never came to "
                  << (expect.empty() ? "act on anything" : "'" + expect + "'") << "; it would "
                  << now << tail();
    return false;
  }

  /// Types one key once the game would take it (see ready), watching nothing (the key that ends
  /// the run).
  bool type(const std::string& key, const std::string& expect = {}) {
    if (!ready(key, expect)) return false;
    return runProgram("/usr/bin/xdotool", {"key", key}).exit == 0;
  }

  /// Types one key once the game would take it (see ready) and waits for one of the `watched`
  /// answers to change: a key that changes nothing the player can see is a fault of the road (or
  /// of the driver), and fails the test.
  bool press(const std::string& key, const std::vector<std::string>& watched,
             const std::string& expect = {}) {
    if (!ready(key, expect)) return false;
    const auto before = ask(watched);
    runProgram("/usr/bin/xdotool", {"key", key});
    if (changes(watched, before)) return true;
    std::string was;
    for (size_t i = 0; i < watched.size(); ++i)
      was += "\n  " + watched[i] + " -> " + (i < before.size() ? before[i] : "?");
    ADD_FAILURE() << "the key " << key << " changed nothing:" << was << tail();
    return false;
  }

  /// Holds a key down until `watched` shows it held, and lets go of it `after` that.
  bool hold(const std::string& key, const std::string& expect, const std::string& watched,
            const std::string& held, double after) {
    if (!ready(key, expect)) return false;
    runProgram("/usr/bin/xdotool", {"keydown", key});
    const bool seen = until(watched, held);
    std::this_thread::sleep_for(std::chrono::duration<double>(after));
    runProgram("/usr/bin/xdotool", {"keyup", key});
    if (!seen) ADD_FAILURE() << "holding " << key << " never showed " << watched << " " << held;
    return seen;
  }

  /// Waits until the answer to `line` is `want` (or one `good` takes); false after `seconds`.
  bool until(const std::string& line, const std::string& want, double seconds = 30) {
    return until(
        line, [&](const std::string& a) { return a == want; }, seconds);
  }
  bool until(const std::string& line, const std::function<bool(const std::string&)>& good,
             double seconds = 30) {
    const auto end = SteadyClock::now() + std::chrono::duration<double>(seconds);
    while (SteadyClock::now() < end) {
      const std::string a = one(line);
      if (a == "(gone)") return false;
      if (good(a)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }

  /// The last of what the game printed, for a failure's message.
  std::string tail() const {
    const std::string& out = game_.output();
    return "\n" + out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  }

 private:
  bool changes(const std::vector<std::string>& watched, const std::vector<std::string>& before) {
    const auto end = SteadyClock::now() + std::chrono::seconds(8);
    while (SteadyClock::now() < end) {
      const auto now = ask(watched);
      if (now.empty()) return false;
      if (now != before) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }

  Child& game_;
  int asked_ = 0;
  size_t from_ = 0;
};

}  // namespace sw::test
