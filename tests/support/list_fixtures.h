// Files for the file-list tests: JWC and JWK headers with chosen memos, and
// the sample drawing whose memo is known.
#pragma once

#include <string>

#include "formats/jwc.h"

namespace tenzu::testing {

inline const std::string kSamples = TENZU_TEST_DATA "/samples/jww/";
// The memo of the sample drawing "敷地図.jww": its name in Shift-JIS, then a line break.
inline const std::string kSiteMemo = "\x95\x7e\x92\x6e\x90\x7d";

inline std::string Pad(std::string s, size_t n, char fill = '\0') {
  s.resize(n, fill);
  return s;
}

// A JWC header of `length` bytes (800 for a whole one), memo fields NUL-padded.
inline std::string JwcBytes(const std::string& memo1, const std::string& memo2, bool signature = true,
                            size_t length = 800) {
  std::string id = signature ? std::string(kJwcSignature) : std::string("no signature here");
  std::string block0 = Pad(Pad(id, 40, '.') + Pad(memo1, 32) + Pad(memo2, 32), 200, ' ');
  return Pad(block0 + Pad("1,2,3", 200) + Pad("4,5", 200) + Pad("6000:0000", 200), length);
}

inline std::string JwkBytes(const std::string& memo1, const std::string& memo2, size_t length = 400) {
  std::string block0 = Pad(Pad("jw_cad(c)sym", 40, '.') + Pad(memo1, 32) + Pad(memo2, 32), 200, ' ');
  return Pad(block0 + Pad("1,2,3,4,5,6,7,8,9", 200), length);
}

}  // namespace tenzu::testing
