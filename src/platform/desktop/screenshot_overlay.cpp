// Screenshots on F12: where they go, and the notice over the game.
#include "platform/desktop/screenshot_overlay.h"

#include <SDL.h>
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/desktop/window_script.h"

namespace sw {
namespace {
// Picks a file name on F12, requests the screenshot and later shows the outcome over the game.
// handleEvent() keeps the path in pending_ until saved() turns it into the notice, which draw()
// shows for four seconds. The folder comes from the user's XDG settings, else it is Pictures under
// the home directory; the temporary directory stands in when HOME is unset or empty.
std::filesystem::path home() {
  const char* h = std::getenv("HOME");
  return h && *h ? std::filesystem::path(h) : std::filesystem::temp_directory_path();
}

// One line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" (only $HOME is expanded there).
std::filesystem::path fromUserDirs() {
  const char* cfg = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path file =
      (cfg && *cfg ? std::filesystem::path(cfg) : home() / ".config") / "user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=";
    // Searching back from position 0 is a starts-with test, so lines commented out with # are
    // skipped.
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // "$HOME/Pictures" is cut at 6 to "Pictures"; with its slash kept, the part would be absolute
    // and replace home() in the join.
    if (v.rfind("$HOME", 0) == 0) return home() / v.substr(v.size() > 5 && v[5] == '/' ? 6 : 5);
    if (!v.empty() && v[0] == '/') return v;
  }
  return {};
}
}  // namespace

std::filesystem::path picturesDir() {
  std::filesystem::path p = fromUserDirs();
  return p.empty() ? home() / "Pictures" : p;
}

std::filesystem::path nextScreenshotFile(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::filesystem::path f = folder / (std::string("steelway-") + stamp + ".png");
  // Stamps have whole seconds, so a name already on disk gets "-2", then "-3".
  for (int n = 2; std::filesystem::exists(f); ++n)
    f = folder / (std::string("steelway-") + stamp + "-" + std::to_string(n) + ".png");
  return f;
}

bool ScreenshotOverlay::handleEvent(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.keysym.sym != SDLK_F12 || e.key.repeat) return false;
  const std::filesystem::path folder = picturesDir();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  pending_ = nextScreenshotFile(folder).string();
  requestScreenshot(pending_);
  return true;
}

void ScreenshotOverlay::saved(const std::string& error) {
  notice_ = error.empty() ? "Screenshot saved to " + pending_ : "No screenshot: " + error;
  std::printf("%s\n", notice_.c_str());
  pending_.clear();
  shownAt_ = -1;
}

void ScreenshotOverlay::draw(const OverlayFrame& f) {
  if (notice_.empty()) return;
  const double now = f.engine.clock().realTime;
  // saved() sets -1, so the four seconds count from the first frame that shows the notice.
  if (shownAt_ < 0) shownAt_ = now;
  if (now - shownAt_ > 4) {
    notice_.clear();
    return;
  }
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const float size = std::clamp(f.height / 40.0f, 13.0f, 22.0f);
  const ImVec2 t = font->CalcTextSizeA(size, f.width * 0.9f, f.width * 0.9f, notice_.c_str());
  // The box is padded by size on each side and ends 1.8 sizes above the bottom: at height 720,
  // size is 18 and the gap 32.4.
  const ImVec2 a((f.width - t.x) / 2 - size, f.height - t.y - size * 3.2f);
  const ImVec2 b(a.x + t.x + size * 2, a.y + t.y + size * 1.4f);
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  dl.AddRectFilled(a, b, IM_COL32(11, 19, 32, 225), size * 0.7f);
  dl.AddText(font, size, ImVec2(a.x + size, a.y + size * 0.7f), IM_COL32(255, 214, 90, 255),
             notice_.c_str(), nullptr, f.width * 0.9f);
}

}  // namespace sw
