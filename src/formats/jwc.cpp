#include "formats/jwc.h"

#include "archive/archive.h"
#include "io/file_read.h"
#include "util/numbers.h"

namespace tenzu {

namespace {

constexpr HeaderNumber I(float v) { return {false, v}; }
constexpr HeaderNumber S(float v) { return {true, v}; }

// Line 1: the drawing's settings written as 32 numbers.
constexpr std::array<HeaderNumber, kJwcLine1Count> kLine1 = {
    I(0),    I(0),    I(0),    I(0),     I(0),              // 0-4
    I(1),    I(1),    I(1),    I(1),                        // 5-8
    S(1.0f),                                                // 9
    I(0),    I(3),    I(2),    I(1),                        // 10-13
    S(0.0f), S(0.0f), S(5.0f), S(10.0f),                    // 14-17
    I(0),    I(0),    I(0),    I(0),     I(0), I(0), I(0),  // 18-24
    S(5.0f), S(5.0f),                                       // 25, 26
    S(0.0f), S(0.0f), S(0.0f),                              // 27-29
    I(518),  I(0),                                          // 30, 31
};

constexpr std::array<HeaderNumber, kJwcLine2Count> kLine2 = {
    S(0.0f),   S(0.0f),   S(3.0f),   S(15.0f),                         // 0-3
    I(0),      I(0),      I(0),      I(0),      I(0),                  // 4-8
    I(1),                                                              // 9
    S(0.0f),   S(0.0f),   S(0.0f),   S(0.0f),   S(0.0f),   S(0.0f),    // 10-15
    I(0),      I(0),      I(0),                                        // 16-18
    S(100.0f), S(100.0f), S(100.0f), S(100.0f), S(100.0f), S(100.0f),  // 19-24
    S(0.0f),   S(0.0f),   S(1.0f),                                     // 25-27
};

// Line 3: fields 0 and 1 are segment:offset pairs (reset 6000:0000); they are
// read as hex pairs, so their entries here only give the reset value.
constexpr int32_t kHexPairReset = 0x60000;
// The integer resets pass through a float: 0x60000 is 393216, below 2^24, so the cast back to
// int32_t is exact.
constexpr std::array<HeaderNumber, kJwcLine3Count> kLine3 = {
    I(kHexPairReset),
    I(kHexPairReset),  // 0, 1
    S(0),
    S(0),
    S(0),
    S(0),
    S(0),
    S(0),
    S(0),
    S(0),
    S(0),  // 2-10
    S(0),
    S(0),
    S(0),
    S(0),
    S(0),
    S(0),
    S(0),
    S(0),
    S(0),  // 11-19
    I(0),
    I(0),  // 20, 21
};

}  // namespace

void SplitJwcFields(JwcDocument& jwc, std::string_view line, size_t count) {
  SplitHeaderFields(line, count, jwc.FieldTexts);
}

int32_t JwcHexPair(std::string_view field) {
  // Characters 1-4 and 6-9; a field too short for a group gives what it has.
  auto group = [&](size_t from) {
    // The "$" marks the digits as hexadecimal for TextToInt; with nothing appended the group
    // counts as 0.
    std::string text = "$";
    if (from < field.size()) text.append(field.substr(from, 4));
    return static_cast<int64_t>(TextToInt(text));
  };
  // "6000:0010" gives 0x6000 * 16 + 0x10 = 0x60010. Two groups of FFFF give 0x10FFEF, well inside
  // int32_t.
  const int64_t linear = group(0) * 16 + group(5);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(linear)));
}

bool IsJwcSignature(std::span<const uint8_t> data) {
  if (data.size() < kJwcSignature.size()) return false;
  std::string_view head(reinterpret_cast<const char*>(data.data()), kJwcSignature.size());
  const size_t nul = head.find('\0');
  // The signature holds no NUL, so a head cut here is shorter than it and cannot match.
  if (nul != std::string_view::npos) head = head.substr(0, nul);
  return head == kJwcSignature;
}

bool IsJwcFile(const std::string& path) {
  std::vector<uint8_t> head;
  if (!ReadFilePrefix(path, kJwcSignature.size(), head)) return false;
  return IsJwcSignature(head);
}

void ResetJwcDocument(JwcDocument& jwc) {
  for (auto& line : jwc.HeaderLines) line.clear();
  jwc.FieldTexts.clear();
  JwcHeader& h = jwc.Header;
  ClearHeaderTexts(h);
  ResetHeaderNumbers(h.Line1Values, kLine1);
  ResetHeaderNumbers(h.Line2Values, kLine2);
  ResetHeaderNumbers(h.Line3Values, kLine3);
}

bool ParseJwcHeader(std::span<const uint8_t> data, JwcDocument& jwc) {
  ResetJwcDocument(jwc);
  JwcHeader& h = jwc.Header;
  // On false nothing was copied, so the document stays as the reset left it.
  if (!TakeHeaderBlocks(data, jwc.HeaderLines, h)) return false;

  SplitJwcFields(jwc, jwc.HeaderLines[1], kJwcLine1Count);
  // Fields the line did not reach hold "0" and convert to 0, so number 11 becomes 0 there, not its
  // reset value 3.
  ConvertHeaderNumbers(h.Line1Values, kLine1, jwc.FieldTexts);
  jwc.FieldTexts.clear();

  SplitJwcFields(jwc, jwc.HeaderLines[2], kJwcLine2Count);
  ConvertHeaderNumbers(h.Line2Values, kLine2, jwc.FieldTexts);
  jwc.FieldTexts.clear();

  SplitJwcFields(jwc, jwc.HeaderLines[3], kJwcLine3Count);
  ConvertHeaderNumbers(h.Line3Values, kLine3, jwc.FieldTexts);
  // Has to follow the conversion, which stores a plain TextToInt of the whole pair in these two
  // slots, and precede the clear.
  h.Line3Values[0] = JwcHexPair(jwc.FieldTexts[0]);
  h.Line3Values[1] = JwcHexPair(jwc.FieldTexts[1]);
  jwc.FieldTexts.clear();
  return true;
}

bool ReadJwcHeader(const std::string& path, JwcDocument& jwc) {
  // Resetting before the read keeps an earlier file's header from surviving a failed read.
  ResetJwcDocument(jwc);
  std::vector<uint8_t> data;
  if (!ReadFilePrefix(path, kJwcHeaderSize, data)) return false;
  return ParseJwcHeader(data, jwc);
}

}  // namespace tenzu
