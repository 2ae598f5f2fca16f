// Builds the 200-byte blocks of JWC and JWK headers for tests and describes
// their numbers, so that both headers' tests compare against the same terms.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "formats/header_blocks.h"

namespace tenzu::testing {

// One block: `text` followed by `fill` bytes.
inline std::string HeaderBlock(std::string text, char fill = '\0') {
  text.resize(kHeaderBlockSize, fill);
  return text;
}

// Block 0: the id text padded with dots to 40 bytes, the memo lines padded
// with `memoFill` to 32 bytes each, blanks after.
inline std::string HeaderBlock0(std::string id, std::string memo1, std::string memo2, char memoFill = ' ') {
  id.resize(kHeaderIdText.Size, '.');
  memo1.resize(kHeaderMemo1.Size, memoFill);
  memo2.resize(kHeaderMemo2.Size, memoFill);
  return HeaderBlock(id + memo1 + memo2, ' ');
}

inline std::span<const uint8_t> BlockBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// "i:v" for an integer field, "s:v" for a single, one per field, in order.
template <class Values>
std::vector<std::string> DescribeNumbers(const Values& values) {
  std::vector<std::string> out;
  for (const HeaderValue& v : values) {
    if (std::holds_alternative<int32_t>(v))
      out.push_back("i:" + std::to_string(std::get<int32_t>(v)));
    else
      out.push_back("s:" + std::to_string(std::get<float>(v)));
  }
  return out;
}

// Descriptions in runs: {3, "i:0"} stands for three "i:0".
inline std::vector<std::string> Runs(std::initializer_list<std::pair<int, const char*>> runs) {
  std::vector<std::string> out;
  for (auto [n, text] : runs)
    for (int i = 0; i < n; ++i) out.push_back(text);
  return out;
}

// The reset numbers of each header line.
inline const std::vector<std::string> kJwcLine1Reset = Runs({{5, "i:0"},
                                                             {4, "i:1"},
                                                             {1, "s:1.000000"},
                                                             {1, "i:0"},
                                                             {1, "i:3"},
                                                             {1, "i:2"},
                                                             {1, "i:1"},
                                                             {2, "s:0.000000"},
                                                             {1, "s:5.000000"},
                                                             {1, "s:10.000000"},
                                                             {7, "i:0"},
                                                             {2, "s:5.000000"},
                                                             {3, "s:0.000000"},
                                                             {1, "i:518"},
                                                             {1, "i:0"}});
inline const std::vector<std::string> kJwcLine2Reset = Runs({{2, "s:0.000000"},
                                                             {1, "s:3.000000"},
                                                             {1, "s:15.000000"},
                                                             {5, "i:0"},
                                                             {1, "i:1"},
                                                             {6, "s:0.000000"},
                                                             {3, "i:0"},
                                                             {6, "s:100.000000"},
                                                             {2, "s:0.000000"},
                                                             {1, "s:1.000000"}});
inline const std::vector<std::string> kJwcLine3Reset = Runs({{2, "i:393216"}, {18, "s:0.000000"}, {2, "i:0"}});
inline const std::vector<std::string> kJwkLine1Reset = {"i:0",        "i:0",        "i:0", "i:0",       "s:0.000000",
                                                        "s:0.000000", "s:1.000000", "i:0", "s:1.000000"};

}  // namespace tenzu::testing
