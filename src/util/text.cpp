/*
 * Copies code page 932 byte strings into fixed buffers and strips from texts what must not be
 * written. The cleaning walks go character by character, so the byte after a lead byte is never
 * tested as a control byte or as '^'. CleanTextForWrite asks IsCleanForWrite first and rebuilds
 * the text only when something has to go, so both walks must agree on what is dropped.
 */
#include "util/text.h"

#include <cstring>
#include <stdexcept>

namespace tenzu {

void CopyTextToBuffer(std::span<uint8_t> buffer, std::string_view text, int n) {
  // A negative n counts by its size: -3 copies up to three bytes. Widening to 64 bits first keeps
  // the negation of INT_MIN defined.
  size_t k = n < 0 ? static_cast<size_t>(-static_cast<int64_t>(n)) : static_cast<size_t>(n);
  if (text.size() < k) k = text.size();
  if (k > buffer.size()) throw std::out_of_range("CopyTextToBuffer: count past the buffer");
  if (k) std::memcpy(buffer.data(), text.data(), k);
}

void FillBuffer(std::span<uint8_t> buffer, uint8_t value, int n) {
  if (n <= 0) return;
  if (static_cast<size_t>(n) > buffer.size()) throw std::out_of_range("FillBuffer: count past the buffer");
  std::memset(buffer.data(), value, static_cast<size_t>(n));
}

namespace {

template <bool ForWrite>
std::string Clean(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t p = 0;
  while (p < n) {
    const auto b = static_cast<uint8_t>(text[p]);
    if (IsLeadByte(b)) {
      out.push_back(text[p]);
      if (p + 1 < n) out.push_back(text[p + 1]);
      p += 2;
    } else if (ForWrite && b == '^' && p + 1 < n && text[p + 1] == 'm') {
      p += 2;
    } else if (b >= 0x20) {
      out.push_back(text[p]);
      ++p;
    } else {
      ++p;
    }
  }
  return out;
}

}  // namespace

std::string CleanText(std::string_view text) { return Clean<false>(text); }

bool IsCleanForWrite(std::string_view text) {
  const size_t n = text.size();
  for (size_t p = 0; p < n;) {
    const auto b = static_cast<uint8_t>(text[p]);
    if (IsLeadByte(b)) {
      // A lead byte at the very end moves p to n + 1, which still ends the loop.
      p += 2;
    } else if (b < 0x20 || (b == '^' && p + 1 < n && text[p + 1] == 'm')) {
      return false;
    } else {
      ++p;
    }
  }
  return true;
}

std::string CleanTextForWrite(std::string_view text) {
  if (text.empty()) return std::string();
  if (IsCleanForWrite(text)) return std::string(text);
  std::string out = Clean<true>(text);
  if (out.empty()) out.assign(1, ' ');
  return out;
}

}  // namespace tenzu
