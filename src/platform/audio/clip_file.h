// Sound files: an Ogg Vorbis file's length from its first and last pages, its decoded samples,
// and a stream that decodes it a block at a time.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sw {

/// What a sound file holds, read without decoding any of its audio.
struct ClipFileInfo {
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;  ///< samples per channel
};

/// Reads the rate and channel count from the identification header and the length from the last
/// page's position; false (with `error` naming the file and what is wrong) when it is not a
/// complete Ogg Vorbis stream.
bool readClipFileInfo(const std::filesystem::path& file, ClipFileInfo& info, std::string& error);

/// Decodes a whole file into 16-bit mono samples (several channels are mixed down); false with
/// `error` when the file cannot be read or decoded.
bool decodeClipFile(const std::filesystem::path& file, std::vector<int16_t>& pcm, int& sampleRate,
                    std::string& error);

/// A file decoded a block at a time, for music that should not sit in memory whole.
class ClipStream {
 public:
  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;
  /// Opens a file; nullptr with `error` when it is not Ogg Vorbis.
  static std::unique_ptr<ClipStream> open(const std::filesystem::path& file, std::string& error);
  /// Decodes up to `maxFrames` mono samples into `out`; 0 at the end of the file.
  int read(int16_t* out, int maxFrames);
  /// Goes back to the first sample.
  void rewind();
  int sampleRate() const { return sampleRate_; }

 private:
  ClipStream() = default;
  struct Decoder;
  Decoder* decoder_ = nullptr;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::vector<int16_t> interleaved_;
};

}  // namespace sw
