#include "drawing/text_layout.h"

#include "util/display_text.h"

namespace tenzu {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The bytes a malformed sequence at bytes[i] spans: the whole of what its
// lead byte announces when every continuation byte is there (an overlong
// form, a surrogate, a place beyond Unicode), otherwise the one byte.
size_t MalformedLength(std::string_view bytes, size_t i) {
  const auto lead = static_cast<unsigned char>(bytes[i]);
  const size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : 1;
  if (bytes.size() - i < n) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

bool IsHalfWidth(char32_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F); }

std::vector<char32_t> CodePointsOf(std::string_view utf8) {
  std::vector<char32_t> out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = Utf8SequenceLength(utf8, i);
    if (n == 0) {
      out.push_back(kReplacement);
      i += MalformedLength(utf8, i);
      continue;
    }
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t c = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += n;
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
