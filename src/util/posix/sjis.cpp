#include "util/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "util/sjis_windows_bytes.h"

namespace tenzu {
namespace {

// What the C library could not convert at `at`: the Windows-only form and
// how many input bytes it takes, or none.
using Substitute = std::string_view (*)(const char* at, size_t left, size_t& consumed);

std::string_view WideToWindowsOnly(const char* at, size_t left, size_t& consumed) {
  if (left < 2) return {};
  const auto unit = static_cast<uint16_t>(static_cast<unsigned char>(at[0]) | (static_cast<unsigned char>(at[1]) << 8));
  for (const WindowsOnlyByte& w : kWindowsOnly) {
    if (w.unit == unit) {
      consumed = 2;
      return {reinterpret_cast<const char*>(&w.byte), 1};
    }
  }
  return {};
}

std::string_view WindowsOnlyToUtf8(const char* at, size_t left, size_t& consumed) {
  if (left < 1) return {};
  for (const WindowsOnlyByte& w : kWindowsOnly) {
    if (w.byte == static_cast<unsigned char>(at[0])) {
      consumed = 1;
      return w.utf8;
    }
  }
  return {};
}

// Converts with iconv; an input sequence that cannot be converted (or is
// malformed) is given its Windows-only form by `substitute` when it has one,
// otherwise replaced by `replacement` with `skipUnit` input bytes passed over.
// The output goes through a buffer of at most kChunk bytes, so a long text
// costs its result and not a multiple of its input; `reserve` (when not 0) is
// an upper bound of the result's length, reserved at once.
constexpr size_t kChunk = size_t{64} * 1024;

// A conversion's descriptor, opened once per direction and thread: opening
// one costs more than converting a name, and names come by the thousand.
class Descriptor {
 public:
  Descriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Descriptor() {
    if (Opened()) iconv_close(cd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is iconv_open's failure value
  bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

std::string Convert(const Descriptor& descriptor, std::string_view in, std::string_view replacement, size_t skipUnit,
                    Substitute substitute, size_t reserve = 0) {
  std::string result;
  if (in.empty()) return result;
  if (!descriptor.Opened()) return std::string(in);
  iconv_t cd = descriptor.Get();
  // From the initial state, whatever an earlier conversion left.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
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
    // EILSEQ or EINVAL: substitute or replace one unit and go on.
    size_t skip = skipUnit < srcLeft ? skipUnit : srcLeft;
    const std::string_view windows = substitute ? substitute(src, srcLeft, skip) : std::string_view();
    result.append(windows.empty() ? replacement : windows);
    // A UTF-16 surrogate pair without a target form counts as one character;
    // a high surrogate without its low one is one character by itself.
    if (windows.empty() && skipUnit == 2 && srcLeft >= 4) {
      auto unitAt = [&](size_t k) {
        return static_cast<uint16_t>(static_cast<unsigned char>(src[k]) |
                                     (static_cast<unsigned char>(src[k + 1]) << 8));
      };
      if (unitAt(0) >= 0xD800 && unitAt(0) <= 0xDBFF && unitAt(2) >= 0xDC00 && unitAt(2) <= 0xDFFF) skip = 4;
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
  return result;
}

}  // namespace

std::string Utf16LeToCp932(std::span<const uint8_t> utf16le) {
  std::string_view in(reinterpret_cast<const char*>(utf16le.data()), utf16le.size() & ~size_t{1});
  // Every UTF-16 unit (two bytes) becomes at most two bytes of CP932.
  thread_local const Descriptor toCp932("CP932", "UTF-16LE");
  return Convert(toCp932, in, "?", 2, WideToWindowsOnly, in.size());
}

std::string Cp932ToUtf8(std::string_view cp932) {
  thread_local const Descriptor toUtf8("UTF-8", "CP932");
  return Convert(toUtf8, cp932, "\xEF\xBF\xBD", 1, WindowsOnlyToUtf8);
}

}  // namespace tenzu
