// JWK files (an older Jw_cad generation): the fixed 400-byte header, read for
// the two memo lines that the file list shows. JWK files carry no signature.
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

// The header: two blocks of 200 bytes.
inline constexpr size_t kJwkBlockSize = kHeaderBlockSize;
inline constexpr size_t kJwkBlockCount = 2;
inline constexpr size_t kJwkHeaderSize = kJwkBlockSize * kJwkBlockCount;
inline constexpr size_t kJwkLine1Count = 9;

using JwkValue = HeaderValue;

// IdText, Memo1 and Memo2 from block 0, then the nine numbers of block 1.
struct JwkHeader : HeaderTexts {
  std::array<JwkValue, kJwkLine1Count> Line1Values;
};

// The JWK header document: the raw blocks of the last file read, the parsed
// header and the working list of the field split.
struct JwkDocument {
  std::array<std::string, kJwkBlockCount> HeaderLines;
  JwkHeader Header;
  std::vector<std::string> FieldTexts;
};

// Reset values of every field; HeaderLines and FieldTexts empty.
void ResetJwkDocument(JwkDocument& jwk);

// Reads the first 400 bytes of a file and parses them. False (record reset)
// when the file cannot be read or is shorter than 400 bytes.
bool ReadJwkHeader(const std::string& path, JwkDocument& jwk);
// The same over bytes in memory (only the first 400 are looked at).
bool ParseJwkHeader(std::span<const uint8_t> data, JwkDocument& jwk);

// Splits a block into `count` comma-separated field texts in `jwk.FieldTexts`
// by the rule of SplitHeaderFields.
void SplitJwkFields(JwkDocument& jwk, std::string_view line, size_t count);

}  // namespace tenzu
