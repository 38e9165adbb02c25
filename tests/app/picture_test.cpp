// The picture a player sees: a frame of a rainy drive drawn by the real game in a window at render
// scale 1, compared with the reference picture. Speed work must leave it as it was; a change meant
// to alter the picture renews the reference (STEELWAY_UPDATE_PICTURES=1) and says so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "run_steelway.h"

#ifdef STEELWAY_HAS_DESKTOP
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#endif

namespace sw {
namespace {

namespace fs = std::filesystem;

#ifdef STEELWAY_HAS_DESKTOP
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
};

Image readPng(const fs::path& file) {
  Image img;
  int channels = 0;
  unsigned char* px = stbi_load(file.c_str(), &img.w, &img.h, &channels, 3);
  if (px) img.rgb.assign(px, px + static_cast<size_t>(img.w) * img.h * 3);
  stbi_image_free(px);
  return img;
}

fs::path referenceDir() {
  return fs::path(STEELWAY_CONTENT_DIR).parent_path() / "tests" / "pictures";
}

// Mid-drive on classic level index 9, out of the tunnel: sky, fog, rain, the track on a bend, the
// train, scenery and the whole HUD.
constexpr const char* kDrive = R"(store TrainSpeed 20
store TrainChosen 0
select classic 9
load "Train simulation"
frames 1
slider /Canvas/HUD/Throttle 1
wait 12
)";

TEST(PictureTest, ARainyDriveAtRenderScaleOneLooksAsTheReference) {
  const fs::path dir = fs::temp_directory_path() / ("steelway-picture-" + std::to_string(getpid()));
  fs::create_directories(dir / "data");
  { std::ofstream(dir / "drive.txt") << kDrive; }
  const fs::path shot = dir / "shot.png";
  const test::RunResult r =
      test::runProgram("/usr/bin/env", {"xvfb-run", "-a", "env", "LP_NUM_THREADS=2",
                                        "LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe",
                                        // the GL driver's and X11's own allocations are not ours
                                        "ASAN_OPTIONS=detect_leaks=0", STEELWAY_BINARY,
                                        "--data-dir", (dir / "data").string(), "--script",
                                        (dir / "drive.txt").string(), "--screenshot", shot.string(),
                                        "--size", "640x360", "--render-scale", "1", "--seed", "7"});
  if (r.exit != 0 && !fs::exists(shot)) {
    const bool noServer = r.exit == 127 || r.output.find("xvfb-run") != std::string::npos ||
                          r.output.find("no display") != std::string::npos;
    fs::remove_all(dir);
    if (noServer)
      GTEST_SKIP() << "no X server could start here (xvfb-run -a with Mesa's llvmpipe, installed "
                      "by scripts/setup); the picture is not compared:\n"
                   << r.output;
    FAIL() << "the game failed (exit " << r.exit << "):\n" << r.output;
  }
  ASSERT_EQ(r.exit, 0) << r.output;
  // The reference is Mesa's software renderer's picture; another driver rounds differently.
  if (r.output.find("renderer: llvmpipe") == std::string::npos) {
    fs::remove_all(dir);
    GTEST_SKIP() << "the window's renderer is not llvmpipe; the picture is not compared:\n"
                 << r.output;
  }

  const fs::path reference = referenceDir() / "classic9_rain_640x360.png";
  const Image got = readPng(shot);
  ASSERT_EQ(got.w, 640);
  ASSERT_EQ(got.h, 360);
  if (std::getenv("STEELWAY_UPDATE_PICTURES")) {
    fs::create_directories(referenceDir());
    stbi_write_png_compression_level = 9;
    ASSERT_TRUE(stbi_write_png(reference.c_str(), got.w, got.h, 3, got.rgb.data(), got.w * 3));
    fs::remove_all(dir);
    GTEST_SKIP() << "reference renewed: " << reference;
  }
  const Image want = readPng(reference);
  ASSERT_EQ(want.w, got.w) << "cannot read " << reference;
  ASSERT_EQ(want.h, got.h);

  // A software renderer on another processor may round a few edges differently; a changed
  // picture moves many pixels by a lot.
  double sum = 0;
  size_t far = 0;
  for (size_t i = 0; i < got.rgb.size(); i += 3) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int d = std::abs(int(got.rgb[i + c]) - int(want.rgb[i + c]));
      sum += d;
      worst = std::max(worst, d);
    }
    if (worst > 24) ++far;
  }
  const double meanDiff = sum / static_cast<double>(got.rgb.size());
  const double farShare = static_cast<double>(far) / (got.rgb.size() / 3);
  const bool same = meanDiff <= 0.5 && farShare <= 0.002;
  EXPECT_TRUE(same) << "the frame differs from " << reference << ": mean difference " << meanDiff
                    << " of 255, " << farShare * 100 << " % of pixels off by more than 24 (the "
                    << "frame drawn is kept at " << shot << ")";
  if (same) fs::remove_all(dir);
}
#else
TEST(PictureTest, ARainyDriveAtRenderScaleOneLooksAsTheReference) {
  GTEST_SKIP() << "built without the desktop front end: no picture to compare";
}
#endif

}  // namespace
}  // namespace sw
