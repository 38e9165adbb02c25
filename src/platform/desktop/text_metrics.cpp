// Label setting shared by the painter and the text-fit check, so both measure alike.
#include "platform/desktop/text_metrics.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "platform/ui/controls.h"

namespace sw {
namespace {
ImFont* loadFont(const char* file, float px) {
  const std::filesystem::path p = std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file;
  if (!std::filesystem::exists(p)) return nullptr;
  static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0};
  return ImGui::GetIO().Fonts->AddFontFromFileTTF(p.string().c_str(), px, nullptr, ranges);
}
}  // namespace

UiFonts loadUiFonts() {
  UiFonts f;
  f.regular = loadFont("DejaVuSans.ttf", 40);
  f.bold = loadFont("DejaVuSans-Bold.ttf", 40);
  f.small = loadFont("DejaVuSans.ttf", 15);
  return f;
}

OfflineFonts::OfflineFonts() {
  context_ = ImGui::CreateContext();
  fonts_ = loadUiFonts();
  unsigned char* px = nullptr;
  int w = 0, h = 0;
  ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&px, &w, &h);  // bakes the glyph metrics
}

OfflineFonts::~OfflineFonts() {
  ImGui::DestroyContext(static_cast<ImGuiContext*>(context_));
}

TextBlock layoutText(const UiFonts& fonts, const Text& t, float scale, float width) {
  TextBlock out;
  ImFont* font = t.bold && fonts.bold ? fonts.bold : fonts.regular;
  if (!font) font = ImGui::GetFont();
  out.size = std::max(6.0f, t.fontSize * scale);
  out.lineHeight = out.size * 1.15f;
  const float wrap = std::max(out.size, width);
  const char* base = t.text.c_str();
  const char* s = base;
  const char* end = s + t.text.size();
  auto add = [&](const char* b, const char* e) {
    const float w = font->CalcTextSizeA(out.size, FLT_MAX, 0, b, e).x;
    out.lines.push_back({static_cast<size_t>(b - base), static_cast<size_t>(e - base), w});
    out.width = std::max(out.width, w);
  };
  while (s < end) {
    const char* nl = std::find(s, end, '\n');
    const char* p = s;
    while (p < nl) {
      const char* e = font->CalcWordWrapPositionA(out.size / font->FontSize, p, nl, wrap);
      if (e == p) e = p + 1;
      // A break that is neither at a space nor at the end cut a word in two.
      if (e < nl && *e != ' ' && *(e - 1) != ' ') out.splitWord = true;
      add(p, e);
      p = e;
      while (p < nl && *p == ' ') ++p;
    }
    if (nl == s) add(s, s);
    s = nl + 1;
  }
  // Glyphs span the font size (ascent to descent); the leading sits between lines only.
  out.height =
      out.lines.empty() ? 0 : out.size + out.lineHeight * static_cast<float>(out.lines.size() - 1);
  return out;
}

}  // namespace sw
