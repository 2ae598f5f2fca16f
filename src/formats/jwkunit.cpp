/*
 * Parses the 400-byte JWK header into a TJwkData record, with its own table of kinds and reset
 * values. A parse resets the record, copies both blocks, cuts the texts from block 0 and converts
 * block 1 number by number through FieldTexts. A failed read or short data leaves the record in
 * its reset state.
 */
#include "formats/jwkunit.h"

#include "archive/archive.h"
#include "formats/jwcunit.h"
#include "util/func.h"

namespace tenzu {

namespace {

// Kind (single or integer) and reset value of the nine numbers of block 1.
struct TFieldSpec {
  bool Single;
  float Reset;
};

constexpr std::array<TFieldSpec, kJwkLine1Count> kLine1 = {{
    {false, 0}, {false, 0}, {false, 0}, {false, 0},  // 0-3
    {true, 0.0f}, {true, 0.0f},                      // 4, 5
    {true, 1.0f},                                    // 6
    {false, 0},                                      // 7
    {true, 1.0f},                                    // 8
}};

}  // namespace

void SplitJwkFields(TJwkData& jwk, std::string_view line, size_t count) {
  SplitHeaderFields(line, count, jwk.FieldTexts);
}

void InitJwkData(TJwkData& jwk) {
  for (auto& line : jwk.HeaderLines) line.clear();
  jwk.FieldTexts.clear();
  TJwkHeader& h = jwk.Header;
  h.IdText.clear();
  h.Memo1.clear();
  h.Memo2.clear();
  for (size_t i = 0; i < kJwkLine1Count; ++i) {
    // An if/else rather than a conditional expression, which would turn both arms into float and
    // lose the integer kind.
    if (kLine1[i].Single)
      h.Line1Values[i] = kLine1[i].Reset;
    else
      h.Line1Values[i] = static_cast<int32_t>(kLine1[i].Reset);
  }
}

void FreeJwkData(TJwkData& jwk) { InitJwkData(jwk); }

bool ParseJwkHeader(std::span<const uint8_t> data, TJwkData& jwk) {
  InitJwkData(jwk);
  if (data.size() < kJwkHeaderSize) return false;
  const char* bytes = reinterpret_cast<const char*>(data.data());
  for (size_t b = 0; b < kJwkBlockCount; ++b)
    jwk.HeaderLines[b].assign(bytes + b * kJwkBlockSize, kJwkBlockSize);

  TJwkHeader& h = jwk.Header;
  const std::string& block0 = jwk.HeaderLines[0];
  // The three texts take bytes 0-39, 40-71 and 72-103 of a 200-byte block, so no substr starts
  // past the end.
  h.IdText = block0.substr(0, 40);
  h.Memo1 = block0.substr(40, 32);
  h.Memo2 = block0.substr(72, 32);

  SplitJwkFields(jwk, jwk.HeaderLines[1], kJwkLine1Count);
  for (size_t i = 0; i < kJwkLine1Count; ++i) {
    const std::string& text = jwk.FieldTexts[i];
    // The position alone picks the kind: "2.5" as field 4 is read as a single, while field 0 goes
    // through TextToInt.
    if (kLine1[i].Single)
      h.Line1Values[i] = TextToSingle(text);
    else
      h.Line1Values[i] = TextToInt(text);
  }
  jwk.FieldTexts.clear();
  return true;
}

bool ReadJwkHeader(const std::string& path, TJwkData& jwk) {
  InitJwkData(jwk);
  std::vector<uint8_t> data;
  if (!ReadFilePrefix(path, kJwkHeaderSize, data)) return false;
  return ParseJwkHeader(data, jwk);
}

}  // namespace tenzu
