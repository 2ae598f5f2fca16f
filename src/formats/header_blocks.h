// The fixed headers of JWC and JWK files (older Jw_cad generations): blocks
// of 200 bytes. Block 0 holds the id text and the two memo lines at fixed
// places; the later blocks each hold a line of comma-separated numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/numbers.h"

namespace tenzu {

inline constexpr size_t kHeaderBlockSize = 200;

// A fixed-width text of block 0; every byte is kept, blanks and NULs included.
struct HeaderText {
  size_t Offset;
  size_t Size;
};
inline constexpr HeaderText kHeaderIdText{0, 40};  // bytes 1-40
inline constexpr HeaderText kHeaderMemo1{40, 32};  // bytes 41-72
inline constexpr HeaderText kHeaderMemo2{72, 32};  // bytes 73-104
static_assert(kHeaderMemo1.Offset == kHeaderIdText.Offset + kHeaderIdText.Size &&
              kHeaderMemo2.Offset == kHeaderMemo1.Offset + kHeaderMemo1.Size &&
              kHeaderMemo2.Offset + kHeaderMemo2.Size <= kHeaderBlockSize);

// The texts of block 0.
struct HeaderTexts {
  std::string IdText;
  std::string Memo1;
  std::string Memo2;
};

void ClearHeaderTexts(HeaderTexts& t);

// Copies the first N blocks of `data` into `lines` and takes the texts of
// block 0. False, with nothing changed, when `data` is shorter than N blocks.
template <size_t N>
bool TakeHeaderBlocks(std::span<const uint8_t> data, std::array<std::string, N>& lines, HeaderTexts& texts) {
  if (data.size() < N * kHeaderBlockSize) return false;
  const char* bytes = reinterpret_cast<const char*>(data.data());
  for (size_t b = 0; b < N; ++b) lines[b].assign(bytes + b * kHeaderBlockSize, kHeaderBlockSize);
  const std::string& block0 = lines[0];
  texts.IdText = block0.substr(kHeaderIdText.Offset, kHeaderIdText.Size);
  texts.Memo1 = block0.substr(kHeaderMemo1.Offset, kHeaderMemo1.Size);
  texts.Memo2 = block0.substr(kHeaderMemo2.Offset, kHeaderMemo2.Size);
  return true;
}

// A header number: a 32-bit signed integer or a single, by its field.
using HeaderValue = std::variant<int32_t, float>;

// Splits a number line into `count` comma-separated field texts in `fields`.
// Fields the line does not reach stay "0"; a comma ending the line ends the
// split; fields beyond `count` are ignored; the last field reached keeps the
// rest of the line.
void SplitHeaderFields(std::string_view line, size_t count, std::vector<std::string>& fields);

// Kind (single or integer) and reset value of one number of a header line;
// the JWC and JWK headers describe their lines as arrays of these.
struct HeaderNumber {
  bool Single;
  float Reset;
};

// Every number of a line to its reset value.
template <size_t N>
void ResetHeaderNumbers(std::array<HeaderValue, N>& values, const std::array<HeaderNumber, N>& line) {
  for (size_t i = 0; i < N; ++i)
    values[i] = line[i].Single ? HeaderValue(line[i].Reset) : HeaderValue(static_cast<int32_t>(line[i].Reset));
}

// Every field text of a line converted by its number's kind (malformed texts give 0).
template <size_t N>
void ConvertHeaderNumbers(std::array<HeaderValue, N>& values, const std::array<HeaderNumber, N>& line,
                          const std::vector<std::string>& fields) {
  for (size_t i = 0; i < N && i < fields.size(); ++i)
    values[i] = line[i].Single ? HeaderValue(TextToSingle(fields[i])) : HeaderValue(TextToInt(fields[i]));
}

}  // namespace tenzu
