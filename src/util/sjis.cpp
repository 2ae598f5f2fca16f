#include "util/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace tenzu {
namespace {

// Converts with iconv; an input sequence that cannot be converted (or is
// malformed) is replaced by `replacement` and `skipUnit` input bytes are passed over.
// The output goes through a buffer of at most kChunk bytes, so a long text
// costs its result and not a multiple of its input; `reserve` (when not 0) is
// an upper bound of the result's length, reserved at once.
constexpr size_t kChunk = 64 * 1024;
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement, size_t skipUnit, size_t reserve = 0) {
  std::string result;
  if (in.empty()) return result;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  if (reserve) result.reserve(reserve);
  std::vector<char> buf(in.size() < kChunk / 4 ? in.size() * 4 + 16 : kChunk);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    result.append(buf.data(), static_cast<size_t>(dst - buf.data()));
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: replace one unit and go on.
    result.append(replacement);
    size_t skip = skipUnit < srcLeft ? skipUnit : srcLeft;
    // A UTF-16 surrogate pair without a target form counts as one character.
    if (skipUnit == 2 && srcLeft >= 4) {
      auto lo = static_cast<unsigned char>(src[0]);
      auto hi = static_cast<unsigned char>(src[1]);
      uint16_t unit = static_cast<uint16_t>(lo | (hi << 8));
      if (unit >= 0xD800 && unit <= 0xDBFF) skip = 4;
    }
    src += skip;
    srcLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Flush any shift state.
  char* dst = buf.data();
  size_t dstLeft = buf.size();
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  result.append(buf.data(), static_cast<size_t>(dst - buf.data()));
  iconv_close(cd);
  return result;
}

}  // namespace

std::string Utf16LeToCp932(std::span<const uint8_t> utf16le) {
  std::string_view in(reinterpret_cast<const char*>(utf16le.data()), utf16le.size() & ~size_t{1});
  // Every UTF-16 unit (two bytes) becomes at most two bytes of CP932.
  return Convert("CP932", "UTF-16LE", in, "?", 2, in.size());
}

std::string Cp932ToUtf8(std::string_view cp932) {
  return Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", 1);
}

}  // namespace tenzu
