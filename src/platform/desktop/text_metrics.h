// How the window sets a label: the DejaVu fonts, line breaking at the label's width, line sizes.
#pragma once
#include <string>
#include <vector>

#include "platform/desktop/ui_painter.h"

namespace sw {

class Text;

/// Adds the DejaVu fonts the UI draws with to the current ImGui context's atlas (no GL needed);
/// missing fonts are left null and the painter falls back to ImGui's own.
UiFonts loadUiFonts();

/// The UI fonts in an ImGui context of their own, built without a window, for measuring labels
/// in checks; the context is current while this lives.
class OfflineFonts {
 public:
  OfflineFonts();
  ~OfflineFonts();
  OfflineFonts(const OfflineFonts&) = delete;
  OfflineFonts& operator=(const OfflineFonts&) = delete;
  const UiFonts& fonts() const { return fonts_; }

 private:
  void* context_ = nullptr;
  UiFonts fonts_;
};

/// One label broken into lines as the painter draws it.
struct TextBlock {
  struct Line {
    size_t begin = 0, end = 0;  ///< byte range in the text
    float width = 0;            ///< pixels
  };
  std::vector<Line> lines;
  float size = 0;          ///< font size in pixels
  float lineHeight = 0;    ///< pixels from one line's top to the next
  float width = 0;         ///< the widest line
  float height = 0;        ///< all lines, first ascent to last descent
  bool splitWord = false;  ///< a word was wider than the rect and had to be cut
};

/// Breaks a label into lines that fit `width` pixels at canvas scale `scale`, honouring newlines.
TextBlock layoutText(const UiFonts& fonts, const Text& t, float scale, float width);

}  // namespace sw
