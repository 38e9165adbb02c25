// The picture a player sees: a frame of a rainy drive drawn by the real game in a window at render
// scale 1, compared with the reference picture. Speed work must leave it as it was; a change meant
// to alter the picture renews the reference (STEELWAY_UPDATE_PICTURES=1) and says so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_steelway.h"

#ifdef STEELWAY_HAS_DESKTOP
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#endif

namespace sw {
namespace {

namespace fs = std::filesystem;

#ifdef STEELWAY_HAS_DESKTOP
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
};

Picture readPng(const fs::path& file) {
  Picture img;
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

// Runs the game on a drive script at 640x360 under Xvfb with Mesa's software renderer and returns
// its output. Empty when the run cannot be compared here (the reason is in `skip`) or the game
// failed (the test fails then).
std::string runDrive(const fs::path& dir, const std::string& script, const fs::path& shot,
                     std::string& skip, const std::vector<std::string>& extra = {}) {
  fs::create_directories(dir / "data");
  { std::ofstream(dir / "drive.txt") << script; }
  std::vector<std::string> args = {"xvfb-run", "-a", "env", "LP_NUM_THREADS=2",
                                   "LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe",
                                   // the GL driver's and X11's own allocations are not ours
                                   "ASAN_OPTIONS=detect_leaks=0", STEELWAY_BINARY, "--data-dir",
                                   (dir / "data").string(), "--script",
                                   (dir / "drive.txt").string(), "--size", "640x360",
                                   "--render-scale", "1", "--seed", "7"};
  if (!shot.empty()) args.insert(args.end(), {"--screenshot", shot.string()});
  args.insert(args.end(), extra.begin(), extra.end());
  const test::RunResult r = test::runProgram("/usr/bin/env", args);
  if (r.exit != 0) {
    const bool noServer = r.exit == 127 || r.output.find("xvfb-run") != std::string::npos ||
                          r.output.find("no display") != std::string::npos;
    if (noServer && (shot.empty() || !fs::exists(shot))) {
      skip =
          "no X server could start here (xvfb-run -a with Mesa's llvmpipe, installed by "
          "scripts/setup); the picture is not compared:\n" +
          r.output;
      return "";
    }
    ADD_FAILURE() << "the game failed (exit " << r.exit << "):\n" << r.output;
    return "";
  }
  // The reference is Mesa's software renderer's picture; another driver rounds differently.
  if (r.output.find("renderer: llvmpipe") == std::string::npos) {
    skip = "the window's renderer is not llvmpipe; the picture is not compared:\n" + r.output;
    return "";
  }
  return r.output;
}

// A software renderer on another processor may round a few edges differently; a changed picture
// moves many pixels by a lot.
struct Difference {
  double mean = 0, farShare = 0;
  bool same() const { return mean <= 0.5 && farShare <= 0.002; }
};
Difference compare(const Picture& got, const Picture& want) {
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
  return {sum / static_cast<double>(got.rgb.size()),
          static_cast<double>(far) / static_cast<double>(got.rgb.size() / 3)};
}

// The drive's frame against the reference; `extra` are further options for the game.
void expectTheReferencePicture(const std::vector<std::string>& extra) {
  const fs::path dir = fs::temp_directory_path() / ("steelway-picture-" + std::to_string(getpid()));
  const fs::path shot = dir / "shot.png";
  std::string skip;
  if (runDrive(dir, kDrive, shot, skip, extra).empty()) {
    fs::remove_all(dir);
    if (!skip.empty()) GTEST_SKIP() << skip;
    return;
  }

  const fs::path reference = referenceDir() / "classic9_rain_640x360.png";
  const Picture got = readPng(shot);
  ASSERT_EQ(got.w, 640);
  ASSERT_EQ(got.h, 360);
  if (extra.empty() && std::getenv("STEELWAY_UPDATE_PICTURES")) {
    fs::create_directories(referenceDir());
    stbi_write_png_compression_level = 9;
    ASSERT_TRUE(stbi_write_png(reference.c_str(), got.w, got.h, 3, got.rgb.data(), got.w * 3));
    fs::remove_all(dir);
    GTEST_SKIP() << "reference renewed: " << reference;
  }
  const Picture want = readPng(reference);
  ASSERT_EQ(want.w, got.w) << "cannot read " << reference;
  ASSERT_EQ(want.h, got.h);

  const Difference d = compare(got, want);
  const bool same = d.same();
  EXPECT_TRUE(same) << "the frame differs from " << reference << ": mean difference " << d.mean
                    << " of 255, " << d.farShare * 100 << " % of pixels off by more than 24 (the "
                    << "frame drawn is kept at " << shot << ")";
  if (same) fs::remove_all(dir);
}

TEST(PictureTest, ARainyDriveAtRenderScaleOneLooksAsTheReference) {
  expectTheReferencePicture({});
}

// The browser's road on the desktop: the glyphs baked, the textures made and the clips decoded
// on the main thread, the ad network and the analytics writer run by the frames. A step of it
// that waited for a thread that is not there would hang the drive; one that skipped its work
// would leave text or surfaces missing from the picture.
TEST(PictureTest, OnOneThreadTheDriveLooksAsTheReference) {
  expectTheReferencePicture({"--one-thread"});
}

// Frames build on what the last one left in the framebuffer (a software rasteriser skips its
// clears), so a still scene must draw the same picture frame after frame.
TEST(PictureTest, TwoFramesOfAPausedDriveAreTheSamePicture) {
  const fs::path dir = fs::temp_directory_path() / ("steelway-still-" + std::to_string(getpid()));
  const std::string a = (dir / "a.png").string(), b = (dir / "b.png").string();
  const std::string script = std::string(kDrive) + "click /Canvas/HUD/PauseButton\nframes 3\n" +
                             "screenshot " + a + "\nframes 1\nscreenshot " + b + "\n";
  std::string skip;
  const std::string output = runDrive(dir, script, {}, skip);
  if (output.empty()) {
    fs::remove_all(dir);
    if (!skip.empty()) GTEST_SKIP() << skip;
    return;
  }
  const Picture first = readPng(a), second = readPng(b);
  ASSERT_EQ(first.w, 640) << output;
  ASSERT_EQ(second.w, 640) << output;
  const Difference d = compare(second, first);
  EXPECT_TRUE(d.same()) << "the second frame differs from the first: mean difference " << d.mean
                        << " of 255, " << d.farShare * 100 << " % of pixels off by more than 24 ("
                        << "both kept in " << dir << ")";
  if (d.same()) fs::remove_all(dir);
}
#else
TEST(PictureTest, ARainyDriveAtRenderScaleOneLooksAsTheReference) {
  GTEST_SKIP() << "built without the desktop front end: no picture to compare";
}
TEST(PictureTest, OnOneThreadTheDriveLooksAsTheReference) {
  GTEST_SKIP() << "built without the desktop front end: no picture to compare";
}
TEST(PictureTest, TwoFramesOfAPausedDriveAreTheSamePicture) {
  GTEST_SKIP() << "built without the desktop front end: no picture to compare";
}
#endif

}  // namespace
}  // namespace sw
