#include "drawing/text_layout.h"

namespace tenzu {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the UTF-8 sequence led by `lead`, 0 for a byte that leads none.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

bool IsHalfWidth(char32_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F); }

std::vector<char32_t> CodePointsOf(std::string_view utf8) {
  std::vector<char32_t> out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t n = SequenceLength(lead);
    bool whole = n != 0 && i + n <= utf8.size();
    char32_t c = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; whole && k < n; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      whole = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and places beyond Unicode read as one
    // malformed sequence.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (whole && (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) {
      out.push_back(kReplacement);
      i += n;
      continue;
    }
    out.push_back(whole ? c : kReplacement);
    i += whole ? n : 1;
  }
  return out;
}

std::vector<TextCell> LayOutText(const DrawnText& text, const TextContent& content) {
  std::vector<TextCell> cells;
  double offset = 0;
  for (const char32_t c : CodePointsOf(content.textUtf8)) {
    if (!cells.empty()) offset += cells.back().width + text.spacing;
    const bool full = !IsHalfWidth(c);
    cells.push_back({c, full, offset, full ? text.width : text.width / 2});
  }
  return cells;
}

double LaidOutLength(const DrawnText& text, const TextContent& content) {
  const std::vector<TextCell> cells = LayOutText(text, content);
  return cells.empty() ? 0 : cells.back().offset + cells.back().width;
}

}  // namespace tenzu
