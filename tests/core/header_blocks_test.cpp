// What the JWC and JWK header readers share, run on both: the reset record,
// short and missing files, and the field split of the number lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/jwc.h"
#include "formats/jwk.h"
#include "support/header_blocks.h"
#include "support/scratchdir.h"

namespace tenzu {
namespace {

using testing::BlockBytes;
using testing::DescribeNumbers;
using testing::HeaderBlock;
using testing::HeaderBlock0;
using testing::ScratchDir;

using Lines = std::vector<std::vector<std::string>>;

// Joins the numbers from..to with commas, both ends included: 3 and 5 give "3,4,5". A range with
// from above to gives an empty string.
std::string NumberLine(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) {
    if (!s.empty()) s += ',';
    s += std::to_string(i);
  }
  return s;
}

// Adapter that gives the JWC functions the names the typed tests call through K. It must offer the
// same static members as Jwk below, or the suite does not compile for both. Init and Free lead to
// the same reset function.
struct Jwc {
  using Data = JwcDocument;
  static constexpr size_t kSize = kJwcHeaderSize;
  static void Init(Data& d) { ResetJwcDocument(d); }
  static void Free(Data& d) { ResetJwcDocument(d); }
  static bool Parse(std::span<const uint8_t> b, Data& d) { return ParseJwcHeader(b, d); }
  static bool Read(const std::string& p, Data& d) { return ReadJwcHeader(p, d); }
  static void Split(Data& d, std::string_view line, size_t n) { SplitJwcFields(d, line, n); }
  static Lines Numbers(const Data& d) {
    return {DescribeNumbers(d.Header.Line1Values), DescribeNumbers(d.Header.Line2Values),
            DescribeNumbers(d.Header.Line3Values)};
  }
  static Lines ResetNumbers() { return {testing::kJwcLine1Reset, testing::kJwcLine2Reset, testing::kJwcLine3Reset}; }
  // A number off its reset value.
  static void Spoil(Data& d) { d.Header.Line1Values[30] = 7; }
  // Number lines 1..32, 1..28 and two hex pairs followed by 3..22, each
  // ended by NUL bytes.
  static std::string Header(const std::string& memo1, const std::string& memo2) {
    // The third line has 22 fields: two hex pairs, then the twenty numbers 3..22.
    return HeaderBlock0(std::string(kJwcSignature) + "  V2.00", memo1, memo2) + HeaderBlock(NumberLine(1, 32)) +
           HeaderBlock(NumberLine(1, 28)) + HeaderBlock("6000:0000,1234:00A0," + NumberLine(3, 22));
  }
};

// The JWK counterpart of Jwc. It has one number line instead of three, so Numbers and ResetNumbers
// return a single entry and the tests compare whole Lines values without knowing how many there
// are.
struct Jwk {
  using Data = JwkDocument;
  static constexpr size_t kSize = kJwkHeaderSize;
  static void Init(Data& d) { ResetJwkDocument(d); }
  static void Free(Data& d) { ResetJwkDocument(d); }
  static bool Parse(std::span<const uint8_t> b, Data& d) { return ParseJwkHeader(b, d); }
  static bool Read(const std::string& p, Data& d) { return ReadJwkHeader(p, d); }
  static void Split(Data& d, std::string_view line, size_t n) { SplitJwkFields(d, line, n); }
  static Lines Numbers(const Data& d) { return {DescribeNumbers(d.Header.Line1Values)}; }
  static Lines ResetNumbers() { return {testing::kJwkLine1Reset}; }
  // Index 8 is the place of the ninth number, the last one that Header writes.
  static void Spoil(Data& d) { d.Header.Line1Values[8] = 7; }
  static std::string Header(const std::string& memo1, const std::string& memo2) {
    return HeaderBlock0("id", memo1, memo2, '\0') + HeaderBlock(NumberLine(1, 9));
  }
};

// Fixture shared by both kinds. The tests call its check through this->, since the base class
// depends on the template parameter and a bare name would not be looked up there.
template <class K>
class HeaderBlocks : public ::testing::Test {
 protected:
  // The reset record has empty texts, but its numbers are not simply zero, so they are compared
  // with the expected reset lines of the kind.
  static void ExpectReset(const typename K::Data& d) {
    for (const auto& line : d.HeaderLines) EXPECT_TRUE(line.empty());
    EXPECT_TRUE(d.FieldTexts.empty());
    EXPECT_TRUE(d.Header.IdText.empty());
    EXPECT_TRUE(d.Header.Memo1.empty());
    EXPECT_TRUE(d.Header.Memo2.empty());
    EXPECT_EQ(K::Numbers(d), K::ResetNumbers());
  }
};

using Kinds = ::testing::Types<Jwc, Jwk>;
// Runs every TYPED_TEST below once with Jwc and once with Jwk as TypeParam. A further format needs
// an adapter and an entry in Kinds.
TYPED_TEST_SUITE(HeaderBlocks, Kinds);

// The record is dirtied by hand, reset, filled by a real parse and reset again, so that both ways
// of getting a used record are covered.
TYPED_TEST(HeaderBlocks, InitAndFreeGiveTheResetRecord) {
  using K = TypeParam;
  typename K::Data d;
  for (auto& line : d.HeaderLines) line = "stale";
  d.FieldTexts = {"x"};
  d.Header.Memo1 = "old";
  K::Spoil(d);
  K::Init(d);
  this->ExpectReset(d);

  // A read starts from the reset record, and Init and Free undo it.
  ASSERT_TRUE(K::Parse(BlockBytes(K::Header("m", "n")), d));
  // Makes sure the parse did change the numbers; otherwise the reset check that follows would
  // prove nothing.
  EXPECT_NE(K::Numbers(d), K::ResetNumbers());
  K::Init(d);
  this->ExpectReset(d);
  ASSERT_TRUE(K::Parse(BlockBytes(K::Header("m", "n")), d));
  // Field texts and a header line are set by hand so that Free has these to clear as well.
  d.FieldTexts = {"1"};
  d.HeaderLines[1] = "z";
  K::Free(d);
  this->ExpectReset(d);
}

// A successful read comes before each failing one. The record is then full when the failure
// happens, and leftovers from the earlier file would show up in ExpectReset.
TYPED_TEST(HeaderBlocks, ShortFilesFailAndLeaveTheResetRecord) {
  using K = TypeParam;
  ScratchDir dir;
  const std::string full = K::Header("memo", "two") + "more bytes after the header";
  // One byte below the header size must fail, while the exact size on the next line must do.
  const std::string pShort = dir.Write("short.hdr", full.substr(0, K::kSize - 1));
  const std::string pExact = dir.Write("exact.hdr", full.substr(0, K::kSize));
  const std::string pLong = dir.Write("long.hdr", full);

  typename K::Data d;
  ASSERT_TRUE(K::Read(pExact, d));
  // The memo is a fixed-width field that includes its padding, so just the first four characters
  // are compared.
  EXPECT_EQ(d.Header.Memo1.substr(0, 4), "memo");
  const Lines numbers = K::Numbers(d);
  EXPECT_NE(numbers, K::ResetNumbers());
  EXPECT_FALSE(K::Read(pShort, d));
  this->ExpectReset(d);

  // Bytes after the header change nothing.
  ASSERT_TRUE(K::Read(pLong, d));
  EXPECT_EQ(K::Numbers(d), numbers);
  // The raw first block is kept as read, not trimmed or converted.
  EXPECT_EQ(d.HeaderLines[0], full.substr(0, kHeaderBlockSize));

  EXPECT_FALSE(K::Read(dir.File("missing.hdr"), d));
  this->ExpectReset(d);
  ASSERT_TRUE(K::Read(pExact, d));
  EXPECT_FALSE(K::Read(dir.Path().string(), d));  // a folder
  this->ExpectReset(d);
  ASSERT_TRUE(K::Read(pExact, d));
  // An empty span is the shortest input of all and counts as too short.
  EXPECT_FALSE(K::Parse({}, d));
  this->ExpectReset(d);
}

// The count fixes how many fields come out. Missing ones are filled with "0", whereas a field left
// empty between two commas stays "". So "1,,3" with 3 gives "1", "", "3", but "1,2," with 4 gives
// "1", "2", "0", "0". Blanks and line ends stay part of their field.
TYPED_TEST(HeaderBlocks, SplitFollowsTheCommaRules) {
  using K = TypeParam;
  struct Case {
    const char* line;
    size_t count;
    std::vector<std::string> fields;
  } cases[] = {
      {"1,2,3", 5, {"1", "2", "3", "0", "0"}},
      {"1,,3", 3, {"1", "", "3"}},
      {"1,2,", 4, {"1", "2", "0", "0"}},  // a comma ending the line ends the split
      {",", 2, {"", "0"}},
      {"", 2, {"", "0"}},
      {"1,2,3,4,5", 3, {"1", "2", "3"}},  // extra fields ignored
      {"a,,b,c", 3, {"a", "", "b"}},
      {"7, 8 ,9\r\n  ", 3, {"7", " 8 ", "9\r\n  "}},
      {"1,2", 0, {}},
  };
  typename K::Data d;
  for (const Case& c : cases) {
    // The same record serves all cases without a reset, so a split must replace the fields of the
    // one before: five fields are followed by three, and the last case must leave none.
    K::Split(d, c.line, c.count);
    EXPECT_EQ(d.FieldTexts, c.fields) << c.line;
  }
}

}  // namespace
}  // namespace tenzu
