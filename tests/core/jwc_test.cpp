// JWC header reader: signature probe, the 800-byte header and the
// conversions of the three number lines. What it shares with the JWK reader
// (reset record, short files, field split) is tested in header_blocks_test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formats/jwc.h"
#include "support/header_blocks.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

using testing::ScratchDir;

std::string Block(std::string text, char fill = '\0') { return testing::HeaderBlock(std::move(text), fill); }
std::string Block0(std::string id, std::string memo1, std::string memo2) {
  return testing::HeaderBlock0(std::move(id), std::move(memo1), std::move(memo2));
}
std::span<const uint8_t> Bytes(const std::string& s) { return testing::BlockBytes(s); }

int32_t Int(const JwcValue& v) {
  EXPECT_TRUE(std::holds_alternative<int32_t>(v));
  return std::holds_alternative<int32_t>(v) ? std::get<int32_t>(v) : -999;
}
float Single(const JwcValue& v) {
  EXPECT_TRUE(std::holds_alternative<float>(v));
  return std::holds_alternative<float>(v) ? std::get<float>(v) : -999.0f;
}

using testing::kJwcLine1Reset;
using testing::kJwcLine2Reset;

// A complete header whose number lines hold 1..32, 1..28 and, in line 3, two
// hex pairs followed by 3..22. Each line ends in NUL bytes.
std::string SampleHeader(const std::string& memo1, const std::string& memo2) {
  auto numbers = [](int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) {
      if (!s.empty()) s += ',';
      s += std::to_string(i);
    }
    return s;
  };
  return Block0(std::string(kJwcSignature) + "  V2.00", memo1, memo2) + Block(numbers(1, 32)) + Block(numbers(1, 28)) +
         Block("6000:0000,1234:00A0," + numbers(3, 22));
}

TEST(JwcHeader, ParsesMemoLinesAndAllThreeNumberLines) {
  const std::string memo1 = "\x8c\x9a\x95\xa8 plan";  // double-byte text, then ASCII
  ScratchDir dir;
  const std::string path = dir.Write("a.jwc", SampleHeader(memo1, "second\r\nline") + "trailing data");
  JwcDocument jwc;
  ASSERT_TRUE(ReadJwcHeader(path, jwc));

  const JwcHeader& h = jwc.Header;
  EXPECT_EQ(h.IdText.size(), 40u);
  EXPECT_EQ(h.IdText.substr(0, 27), std::string(kJwcSignature) + "  V2.00");
  // The fixed-width fields keep every byte, blanks and line breaks included.
  EXPECT_EQ(h.Memo1, memo1 + std::string(32 - memo1.size(), ' '));
  EXPECT_EQ(h.Memo2, "second\r\nline" + std::string(20, ' '));
  for (size_t b = 0; b < kJwcBlockCount; ++b) EXPECT_EQ(jwc.HeaderLines[b].size(), kJwcBlockSize);
  EXPECT_TRUE(jwc.FieldTexts.empty());

  // Each field converted by its own type: 1..32 as int or single.
  for (size_t i = 0; i < kJwcLine1Count; ++i) {
    const JwcValue& v = h.Line1Values[i];
    if (kJwcLine1Reset[i][0] == 'i')
      EXPECT_EQ(Int(v), static_cast<int32_t>(i + 1)) << i;
    else
      EXPECT_EQ(Single(v), static_cast<float>(i + 1)) << i;
  }
  for (size_t i = 0; i < kJwcLine2Count; ++i) {
    const JwcValue& v = h.Line2Values[i];
    if (kJwcLine2Reset[i][0] == 'i')
      EXPECT_EQ(Int(v), static_cast<int32_t>(i + 1)) << i;
    else
      EXPECT_EQ(Single(v), static_cast<float>(i + 1)) << i;
  }
  EXPECT_EQ(Int(h.Line3Values[0]), 393216);
  EXPECT_EQ(Int(h.Line3Values[1]), 0x12340 + 0xA0);
  for (size_t i = 2; i < 20; ++i) EXPECT_EQ(Single(h.Line3Values[i]), static_cast<float>(i + 1));
  EXPECT_EQ(Int(h.Line3Values[20]), 21);
  EXPECT_EQ(Int(h.Line3Values[21]), 22);
}

TEST(JwcHeader, LastFieldConvertsOnlyWhenNulBytesFollowIt) {
  // Line 2 with exactly 28 fields: the last one keeps the rest of the block.
  std::string fields;
  for (int i = 1; i <= 28; ++i) fields.append(i > 1 ? ",2" : "2");
  struct Case {
    const char* name;
    std::string block;
    float last;
  } cases[] = {
      {"NUL bytes", Block(fields, '\0'), 2.0f},
      {"CR LF then NULs", Block(fields + "\r\n", '\0'), 0.0f},
      {"blanks", Block(fields, ' '), 0.0f},
      {"NUL then garbage", Block(fields + std::string(1, '\0') + "zz,9", ' '), 2.0f},
  };
  for (const Case& c : cases) {
    JwcDocument jwc;
    const std::string header = SampleHeader("", "").substr(0, 400) + c.block + SampleHeader("", "").substr(600);
    ASSERT_TRUE(ParseJwcHeader(Bytes(header), jwc)) << c.name;
    EXPECT_EQ(Single(jwc.Header.Line2Values[27]), c.last) << c.name;
    EXPECT_EQ(Single(jwc.Header.Line2Values[26]), 2.0f) << c.name;
  }
}

TEST(JwcHeader, ReadsAnyFileOfEightHundredBytesWithoutTheSignature) {
  ScratchDir dir;
  std::string header = Block0("not a jwc file", "the memo", "line two") + Block("") + Block("") + Block("");
  const std::string path = dir.Write("x.jwc", header);
  JwcDocument jwc;
  ASSERT_TRUE(ReadJwcHeader(path, jwc));
  EXPECT_EQ(jwc.Header.Memo1, "the memo" + std::string(24, ' '));
  EXPECT_EQ(jwc.Header.Memo2, "line two" + std::string(24, ' '));
  // Empty blocks: field 0 is the whole (NUL) block, the rest stay "0".
  EXPECT_EQ(Int(jwc.Header.Line1Values[30]), 0);
  EXPECT_EQ(Int(jwc.Header.Line3Values[0]), 0);
  EXPECT_FALSE(IsJwcFile(path));
}

TEST(JwcSignature, ProbeComparesTheFirstTwentyBytesUpToANul) {
  ScratchDir dir;
  const std::string sig(kJwcSignature);
  struct Case {
    const char* name;
    std::string bytes;
    bool expected;
  } cases[] = {
      {"signature alone", sig, true},
      {"signature and more", sig + "xyz\0\1" + std::string(900, 'q'), true},
      {"19 bytes", sig.substr(0, 19), false},
      {"empty file", "", false},
      {"NUL among the first 20", sig.substr(0, 13) + std::string(1, '\0') + "......", false},
      {"NUL replacing the last dot", sig.substr(0, 19) + std::string(1, '\0'), false},
      {"upper case", "JW_CAD(C)DATA.......", false},
      {"JWK signature", "jw_cad(c)sym........", false},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("probe.bak", c.bytes);
    EXPECT_EQ(IsJwcFile(path), c.expected) << c.name;
    EXPECT_EQ(IsJwcSignature(Bytes(c.bytes)), c.expected) << c.name;
  }
  EXPECT_FALSE(IsJwcFile(dir.File("missing.bak")));
  EXPECT_FALSE(IsJwcFile(dir.Path().string()));
}

TEST(JwcHexPair, SegmentAndOffsetBecomeALinearAddress) {
  struct Case {
    std::string field;
    int32_t expected;
  } cases[] = {
      {"6000:0000", 393216},
      {"1234:00a0", 0x12340 + 0xA0},
      {"FFFF:FFFF", 0xFFFF0 + 0xFFFF},
      {"0000:0010", 16},
      {"zz00:0010", 16},  // a group that is not hexadecimal counts as 0
      {"6000:00g0", 393216},
      {"6000", 393216},  // no offset group
      {"60", 0x600},
      {"", 0},
      {" 600:0001", 1},                         // a blank is not a hex digit
      {"6000:0000 trailing", 393216},           // only characters 1-4 and 6-9 count
      {std::string("6\0\0\0:1", 6), 0x60 + 1},  // the conversion stops at a NUL
  };
  for (const Case& c : cases) EXPECT_EQ(JwcHexPair(c.field), c.expected) << c.field;
}

TEST(JwcHeader, MalformedNumbersBecomeZeroButTheReadSucceeds) {
  const std::string header = Block0(std::string(kJwcSignature), "", "") +
                             Block("abc,1.5,-3,+4,0x10,2147483648,1e2,.5,5.", '\0') + Block("1,2", '\0') +
                             Block("0060x0010,60:00:00", '\0');
  JwcDocument jwc;
  ASSERT_TRUE(ParseJwcHeader(Bytes(header), jwc));
  const auto& l1 = jwc.Header.Line1Values;
  EXPECT_EQ(Int(l1[0]), 0);  // "abc"
  EXPECT_EQ(Int(l1[1]), 0);  // "1.5" is not an integer
  EXPECT_EQ(Int(l1[2]), -3);
  EXPECT_EQ(Int(l1[3]), 4);
  EXPECT_EQ(Int(l1[4]), 16);       // hexadecimal prefix
  EXPECT_EQ(Int(l1[5]), 0);        // out of range
  EXPECT_EQ(Int(l1[6]), 0);        // "1e2" is not an integer
  EXPECT_EQ(Int(l1[7]), 0);        // ".5"
  EXPECT_EQ(Int(l1[8]), 0);        // "5." then NULs: not an integer
  EXPECT_EQ(Single(l1[9]), 0.0f);  // not reached: stays "0"
  EXPECT_EQ(Int(l1[30]), 0);       // not reached: "0", not the reset 518
  EXPECT_EQ(Single(jwc.Header.Line2Values[1]), 2.0f);
  EXPECT_EQ(Int(jwc.Header.Line3Values[0]), 0x600 + 0x10);  // any separator byte is skipped
  EXPECT_EQ(Int(jwc.Header.Line3Values[1]), 0);             // "60:0" and "0:00" are not hex groups
}

}  // namespace
}  // namespace tenzu
