// JWC drawing files (an older Jw_cad generation): the fixed 800-byte header,
// read for the two memo lines that the file list shows and for the signature
// that tells a JWC backup from a JWW backup.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/header_blocks.h"

namespace tenzu {

// The first 20 bytes of a JWC file: "jw_cad(c)data" and seven dots.
inline constexpr std::string_view kJwcSignature = "jw_cad(c)data.......";

// The header: four blocks of 200 bytes.
inline constexpr size_t kJwcBlockSize = kHeaderBlockSize;
inline constexpr size_t kJwcBlockCount = 4;
inline constexpr size_t kJwcHeaderSize = kJwcBlockSize * kJwcBlockCount;

// Fields per number line (blocks 1, 2 and 3).
inline constexpr size_t kJwcLine1Count = 32;
inline constexpr size_t kJwcLine2Count = 28;
inline constexpr size_t kJwcLine3Count = 22;

using JwcValue = HeaderValue;

// IdText (signature included), Memo1 and Memo2 from block 0, then the numbers.
struct JwcHeader : HeaderTexts {
  std::array<JwcValue, kJwcLine1Count> Line1Values;
  std::array<JwcValue, kJwcLine2Count> Line2Values;
  std::array<JwcValue, kJwcLine3Count> Line3Values;
};

// The JWC header document: the raw blocks of the last file read, the parsed
// header and the working list of the field split.
struct JwcDocument {
  std::array<std::string, kJwcBlockCount> HeaderLines;
  JwcHeader Header;
  std::vector<std::string> FieldTexts;
};

// True when the first 20 bytes, up to a NUL among them, are exactly the
// signature. Fewer than 20 bytes, or a file that cannot be read, give false.
bool IsJwcFile(const std::string& path);
bool IsJwcSignature(std::span<const uint8_t> data);

// Reset values of every field; HeaderLines and FieldTexts empty.
void ResetJwcDocument(JwcDocument& jwc);

// Reads the first 800 bytes of a file and parses them. False (record reset)
// when the file cannot be read or is shorter than 800 bytes. No signature is
// required.
bool ReadJwcHeader(const std::string& path, JwcDocument& jwc);
// The same over bytes in memory (only the first 800 are looked at).
bool ParseJwcHeader(std::span<const uint8_t> data, JwcDocument& jwc);

// Splits a block into `count` field texts in `jwc.FieldTexts` by the rule
// of SplitHeaderFields.
void SplitJwcFields(JwcDocument& jwc, std::string_view line, size_t count);

// A segment:offset pair "SSSS:OOOO" (characters 1-4 and 6-9, hexadecimal) as
// the linear address segment * 16 + offset; a group that is not hexadecimal
// counts as 0.
int32_t JwcHexPair(std::string_view field);

}  // namespace tenzu
