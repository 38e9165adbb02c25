// `cmake --install` into a fresh prefix gives a game that runs from there, on its installed
// content, from any folder; its desktop entry and metadata validate and its icon is reproducible.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../platform/engine/engine_test_util.h"
#include "platform/engine/engine.h"

namespace sw {
namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int run(const std::string& cmd) {
  return std::system((cmd + " >/dev/null 2>&1").c_str());
}

bool onPath(const std::string& tool) {
  return run("command -v " + tool) == 0;
}

TEST(Install, TheInstalledGameRunsAScriptOnItsOwnContentFromOutsideTheSourceTree) {
  test::TempDir dir;
  const auto prefix = dir.path / "prefix";
  ASSERT_EQ(run(std::string("cmake --install '") + STEELWAY_BUILD_DIR + "' --prefix '" +
                prefix.string() + "'"),
            0);
  const std::string id = STEELWAY_APP_ID;
  const auto share = prefix / "share";
  const auto desktop = share / "applications" / (id + ".desktop");
  const auto metainfo = share / "metainfo" / (id + ".metainfo.xml");
  const auto icon = share / "icons" / "hicolor" / "256x256" / "apps" / (id + ".png");
  for (const auto& p :
       {prefix / "bin" / "steelway", share / "steelway" / "content" / "scenes" / "list.json",
        desktop, metainfo, icon})
    EXPECT_TRUE(std::filesystem::exists(p)) << p;
  EXPECT_NE(slurp(desktop).find("Icon=" + id + "\n"), std::string::npos);
  if (onPath("desktop-file-validate")) {
    EXPECT_EQ(run("desktop-file-validate '" + desktop.string() + "'"), 0);
  }
  if (onPath("appstreamcli")) {
    // Links are checked too: a page named in the metadata that cannot be reached fails the
    // validation stores run, so the metadata names none it cannot stand behind.
    EXPECT_EQ(run("appstreamcli validate '" + metainfo.string() + "'"), 0);
  }
  // The icon: a 256 x 256 PNG, the same bytes when drawn again.
  const std::string png = slurp(icon);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(static_cast<unsigned char>(png[18]), 1u);  // width 256, big-endian
  EXPECT_EQ(static_cast<unsigned char>(png[22]), 1u);  // height 256
  const auto again = dir.path / "again.png";
  ASSERT_EQ(
      run(std::string("'") + STEELWAY_BUILD_DIR + "/steelway_icon' '" + again.string() + "' 256"),
      0);
  EXPECT_EQ(slurp(again), png) << "the icon is reproducible";

  // Mark the installed content so the run shows it read that copy and not the source tree's.
  const auto splash = share / "steelway" / "content" / "scenes" / "splash.json";
  json scene = json::parse(slurp(splash));
  scene["objects"].push_back({{"name", "InstalledCopy"}});
  std::ofstream(splash) << scene.dump(1);
  const auto elsewhere = dir.path / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  const auto script = dir.write("elsewhere/drive.txt",
                                "load Splash\nframes 2\nexpect /InstalledCopy active\n"
                                "store TrainSpeed 25\nselect classic 0\nload \"Train simulation\"\n"
                                "frames 30\nexpect /Canvas/HUD active\n");
  const std::string cmd = "cd '" + elsewhere.string() + "' && env -u STEELWAY_CONTENT HOME='" +
                          dir.path.string() + "' '" + (prefix / "bin" / "steelway").string() +
                          "' --headless --script drive.txt --data-dir '" +
                          (dir.path / "data").string() + "'";
  EXPECT_EQ(run(cmd), 0) << cmd;
}

}  // namespace
}  // namespace sw
