// Sound files read with stb_vorbis (Debian's libstb); the length is read from the Ogg pages
// themselves, so knowing how long a clip lasts costs two small reads and no decoding.
#include "platform/audio/clip_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>

// Debian's libstb holds the decoder; a build without it (the browser's) defines
// STEELWAY_BUILD_STB_VORBIS in this one file and compiles the same header's implementation.
#ifndef STEELWAY_BUILD_STB_VORBIS
#define STB_VORBIS_HEADER_ONLY
#endif
#include <stb/stb_vorbis.h>

namespace sw {
namespace {

uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

int64_t le64(const unsigned char* p) {
  return static_cast<int64_t>(static_cast<uint64_t>(le32(p)) | static_cast<uint64_t>(le32(p + 4))
                                                                   << 32);
}

// Length of the Ogg page at `p` (header and body), or 0 when `p` does not start one that fits in
// `n` bytes.
size_t pageLength(const unsigned char* p, size_t n) {
  if (n < 27 || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return 0;
  const size_t segments = p[26];
  if (n < 27 + segments) return 0;
  size_t body = 0;
  for (size_t i = 0; i < segments; ++i) body += p[27 + i];
  const size_t len = 27 + segments + body;
  return len <= n ? len : 0;
}

std::string describe(const std::filesystem::path& file, const std::string& what) {
  return "sound file " + file.string() + ": " + what;
}
}  // namespace

bool readClipFileInfo(const std::filesystem::path& file, ClipFileInfo& info, std::string& error) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    error = describe(file, "cannot be opened");
    return false;
  }
  const auto size = static_cast<size_t>(in.tellg());
  // The identification header is the whole first page: 27 + 1 header bytes, then 30 of packet.
  unsigned char head[58];
  in.seekg(0);
  if (size < sizeof head || !in.read(reinterpret_cast<char*>(head), sizeof head) ||
      pageLength(head, sizeof head) == 0 || head[26] != 1 || head[28] != 1 ||
      std::memcmp(head + 29, "vorbis", 6) != 0) {
    error = describe(file, "not an Ogg Vorbis file");
    return false;
  }
  info.channels = head[39];
  info.sampleRate = static_cast<int>(le32(head + 40));
  // The last page ends the file exactly; its granule position counts every sample of the stream.
  // A page is at most 65,307 bytes, so the tail read holds all of it.
  const size_t tailSize = std::min<size_t>(size, 65536 + 27 + 255);
  std::vector<unsigned char> tail(tailSize);
  in.seekg(static_cast<std::streamoff>(size - tailSize));
  if (!in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tailSize))) {
    error = describe(file, "cannot be read");
    return false;
  }
  info.frames = -1;
  for (size_t at = tailSize - 27 + 1; at-- > 0;) {
    if (tail[at] != 'O' || pageLength(&tail[at], tailSize - at) != tailSize - at) continue;
    if (at == 0 && tailSize == size) break;  // only the identification page: no audio at all
    info.frames = le64(&tail[at + 6]);
    break;
  }
  if (info.channels < 1 || info.sampleRate <= 0 || info.frames < 0) {
    error = describe(file, "cut short or damaged (no complete last page)");
    return false;
  }
  return true;
}

struct ClipStream::Decoder {
  stb_vorbis* v = nullptr;
};

ClipStream::~ClipStream() {
  if (decoder_) {
    if (decoder_->v) stb_vorbis_close(decoder_->v);
    delete decoder_;
  }
}

std::unique_ptr<ClipStream> ClipStream::open(const std::filesystem::path& file,
                                             std::string& error) {
  int code = 0;
  stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &code, nullptr);
  if (!v) {
    error = describe(file,
                     "not a readable Ogg Vorbis file (decoder error " + std::to_string(code) + ")");
    return nullptr;
  }
  std::unique_ptr<ClipStream> s(new ClipStream());
  s->decoder_ = new Decoder{v};
  const stb_vorbis_info vi = stb_vorbis_get_info(v);
  s->sampleRate_ = static_cast<int>(vi.sample_rate);
  s->channels_ = vi.channels;
  return s;
}

int ClipStream::read(int16_t* out, int maxFrames) {
  if (maxFrames <= 0) return 0;
  if (channels_ == 1)
    return stb_vorbis_get_samples_short_interleaved(decoder_->v, 1, out, maxFrames);
  // Several channels are averaged: the game's sounds are not placed in space.
  interleaved_.resize(static_cast<size_t>(maxFrames) * static_cast<size_t>(channels_));
  const int n = stb_vorbis_get_samples_short_interleaved(
      decoder_->v, channels_, interleaved_.data(), static_cast<int>(interleaved_.size()));
  for (int i = 0; i < n; ++i) {
    int sum = 0;
    for (int c = 0; c < channels_; ++c) sum += interleaved_[static_cast<size_t>(i * channels_ + c)];
    out[i] = static_cast<int16_t>(sum / channels_);
  }
  return n;
}

void ClipStream::rewind() {
  stb_vorbis_seek_start(decoder_->v);
}

bool decodeClipFile(const std::filesystem::path& file, std::vector<int16_t>& pcm, int& sampleRate,
                    std::string& error) {
  std::unique_ptr<ClipStream> s = ClipStream::open(file, error);
  if (!s) return false;
  sampleRate = s->sampleRate();
  pcm.clear();
  constexpr int kBlock = 8192;
  for (;;) {
    const size_t at = pcm.size();
    pcm.resize(at + kBlock);
    const int n = s->read(pcm.data() + at, kBlock);
    pcm.resize(at + static_cast<size_t>(std::max(n, 0)));
    if (n <= 0) break;
  }
  pcm.shrink_to_fit();
  return true;
}

}  // namespace sw
