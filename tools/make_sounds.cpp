// The game's sound files: synthesises every sound and writes it as Ogg Vorbis, music under
// music/. The same build writes the same bytes every time, so the checked-in files can be proven
// to be this tool's (a test runs it and compares).
//
//   steelway_sounds OUT_DIR        (the game's own: steelway_sounds content/sounds)
#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sound_synth.h"

namespace {

// Vorbis quality 0.5 at 22 kHz mono (about 40 kbit/s): below it the brake and air hiss lose their
// top octave; above it the files grow with nothing a listener hears.
constexpr float kQuality = 0.5f;

// A stream serial number from the name: fixed, so a file does not change between runs, and
// different per sound, as the format asks of streams that might be chained.
int serialFor(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return static_cast<int>(h & 0x7fffffff);
}

bool writePages(ogg_stream_state& os, std::ofstream& out, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
  }
  return static_cast<bool>(out);
}

bool encode(const std::vector<float>& samples, int rate, const std::string& name,
            const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::fprintf(stderr, "steelway_sounds: cannot write %s\n", file.c_str());
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, rate, kQuality) != 0) {
    std::fprintf(stderr, "steelway_sounds: the encoder refused %d Hz mono\n", rate);
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", name.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serialFor(name));

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  bool ok = writePages(os, out, true);  // the audio starts on a page of its own

  // Fed in blocks, then the end-of-stream mark; the last page's position is the exact length.
  constexpr size_t kBlock = 4096;
  for (size_t at = 0;; at += kBlock) {
    const size_t n = at < samples.size() ? std::min(kBlock, samples.size() - at) : 0;
    if (n) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) buffer[0][i] = samples[at + i];
    }
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        ok = writePages(os, out, false) && ok;
      }
    }
    if (!n) break;
  }
  ok = writePages(os, out, true) && ok;

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  if (!ok) std::fprintf(stderr, "steelway_sounds: writing %s failed\n", file.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: steelway_sounds OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir / "music", ec);
  if (ec) {
    std::fprintf(stderr, "steelway_sounds: cannot make %s: %s\n", dir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  bool ok = true;
  for (const sw::SynthClip& c : sw::gameClips()) {
    const std::vector<float> samples = c.generate(sw::kSynthRate);
    const std::filesystem::path file = (c.music ? dir / "music" : dir) / (c.name + ".ogg");
    ok = encode(samples, sw::kSynthRate, c.name, file) && ok;
  }
  return ok ? 0 : 1;
}
