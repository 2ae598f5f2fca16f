/*
 * Turns the 400-byte JWK header into an id text, two memo lines and nine typed numbers. Reading a
 * file resets the document, fetches the prefix and hands it to the parser, which resets again and
 * works alike on bytes in memory. FieldTexts is filled and emptied within one parse.
 */
#include "formats/jwk.h"

#include "archive/archive.h"
#include "io/file_read.h"

namespace tenzu {

namespace {

// Kind (single or integer) and reset value of the nine numbers of block 1.
constexpr std::array<HeaderNumber, kJwkLine1Count> kLine1 = {{
    {false, 0},
    {false, 0},
    {false, 0},
    {false, 0},  // 0-3
    {true, 0.0f},
    {true, 0.0f},  // 4, 5
    {true, 1.0f},  // 6
    {false, 0},    // 7
    {true, 1.0f},  // 8
}};

}  // namespace

void SplitJwkFields(JwkDocument& jwk, std::string_view line, size_t count) {
  SplitHeaderFields(line, count, jwk.FieldTexts);
}

void ResetJwkDocument(JwkDocument& jwk) {
  for (auto& line : jwk.HeaderLines) line.clear();
  jwk.FieldTexts.clear();
  JwkHeader& h = jwk.Header;
  ClearHeaderTexts(h);
  ResetHeaderNumbers(h.Line1Values, kLine1);
}

bool ParseJwkHeader(std::span<const uint8_t> data, JwkDocument& jwk) {
  ResetJwkDocument(jwk);
  JwkHeader& h = jwk.Header;
  if (!TakeHeaderBlocks(data, jwk.HeaderLines, h)) return false;

  SplitJwkFields(jwk, jwk.HeaderLines[1], kJwkLine1Count);
  // The split yields nine texts, so every number is overwritten; an unreached one gets 0, even
  // where its reset is 1.0.
  ConvertHeaderNumbers(h.Line1Values, kLine1, jwk.FieldTexts);
  jwk.FieldTexts.clear();
  return true;
}

bool ReadJwkHeader(const std::string& path, JwkDocument& jwk) {
  ResetJwkDocument(jwk);
  std::vector<uint8_t> data;
  if (!ReadFilePrefix(path, kJwkHeaderSize, data)) return false;
  return ParseJwkHeader(data, jwk);
}

}  // namespace tenzu
