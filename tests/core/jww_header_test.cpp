// The JWW header as written for each version: where rows lie, which rows a
// version holds, the computed words and the cleaning of names.
#include <gtest/gtest.h>

#include "formats/jww_header_layout.h"
#include "support/jww_fixtures.h"

namespace tenzu {
namespace {

using testing::At;
using testing::EmptyJwwDrawing;
using testing::HeaderBytes;

constexpr size_t kLayerNamesOffset = 2545;
constexpr size_t kNameStrings = 272;  // 256 layer names, 16 group names

TEST(JwwHeaderLayout, EveryFieldIsReadAndWrittenAsItsOwnType) {
  JwwDocument doc;
  SizeJwwTables(doc);
  for (const jwwlayout::Row& row : jwwlayout::HeaderRows())
    for (const jwwlayout::Item& item : row.items)
      for (size_t k = 0; k < item.fields.size(); ++k)
        EXPECT_TRUE(jwwlayout::PlaceMatchesType(item.fields[k], doc)) << "row " << row.label << ", field " << k;
  // A field declared with another type than its place is caught.
  const jwwlayout::Field wrong{jwwlayout::FieldType::F64,
                               [](JwwDocument& j, size_t, size_t) { return jwwlayout::Place(&j.Header.PaperSize); }, 0};
  EXPECT_FALSE(jwwlayout::PlaceMatchesType(wrong, doc));
}

TEST(JwwHeaderLayout, LayerNamesStartAt2545WithEmptyMemoForEveryVersion) {
  for (int32_t v : {220, 223, 225, 230, 252, 299, 300, 351, 420, 600, 700}) {
    JwwDocument j = EmptyJwwDrawing(v);
    j.Layers[0].Name = "L00";
    j.Layers[1].Name = "L01";
    const auto b = HeaderBytes(j, v);
    ASSERT_GT(b.size(), kLayerNamesOffset + 8) << v;
    EXPECT_EQ(b[kLayerNamesOffset], 3) << v;
    EXPECT_EQ(std::string(b.begin() + kLayerNamesOffset + 1, b.begin() + kLayerNamesOffset + 4), "L00") << v;
    EXPECT_EQ(b[kLayerNamesOffset + 4], 3) << v;
  }
}

// The first row after the names is the shadow row; a marker in the first
// table after the version-dependent rows (the extended colours from 420,
// else the text kinds) shows how far apart they lie.
TEST(JwwHeaderLayout, DistanceFromLastGroupNameToNextTable) {
  struct Case {
    int32_t version;
    size_t distance;
  };
  const Case cases[] = {{220, 840}, {223, 900},  {225, 932},  {230, 940},  {231, 940},  {252, 940},
                        {299, 940}, {300, 1140}, {351, 1140}, {420, 1140}, {600, 1140}, {700, 1140}};
  for (const Case& c : cases) {
    JwwDocument j = EmptyJwwDrawing(c.version);
    j.Header.ShadowLevel = 12.5;
    j.ExtendedColors[0].Color = 0xC0FFEE01;
    j.TextKinds[0].SizeX = 77.25;
    const auto b = HeaderBytes(j, c.version);
    const size_t afterNames = kLayerNamesOffset + kNameStrings;
    EXPECT_EQ(At<double>(b, afterNames), 12.5) << c.version;
    if (c.version >= 420) {
      EXPECT_EQ(At<uint32_t>(b, afterNames + c.distance), 0xC0FFEE01u) << c.version;
    } else {
      EXPECT_EQ(At<double>(b, afterNames + c.distance), 77.25) << c.version;
      // Rows 33 and 34 end the header.
      EXPECT_EQ(b.size(), afterNames + c.distance + 280 + 100) << c.version;
    }
  }
}

TEST(JwwHeaderLayout, Version420WithEmptyNamesIs14095Bytes) {
  EXPECT_EQ(HeaderBytes(EmptyJwwDrawing(420), 420).size(), 14095u);
  // Later versions use the same layout.
  EXPECT_EQ(HeaderBytes(EmptyJwwDrawing(700), 700).size(), 14095u);
  // The row description gives the same sum.
  size_t sum = 0;
  for (const auto& row : jwwlayout::HeaderRows()) sum += jwwlayout::RowSizeWithEmptyStrings(row, 420);
  EXPECT_EQ(sum, 14095u);
}

TEST(JwwHeaderLayout, JumpEntriesAndAuxFieldsComeWithVersion300) {
  // Row 17 starts after rows 14 (28 bytes), 15 (16 from 300) and 16 (52).
  const size_t afterNames = kLayerNamesOffset + kNameStrings;
  for (int32_t v : {230, 231, 299, 300}) {
    JwwDocument j = EmptyJwwDrawing(v);
    for (int k = 0; k < 8; ++k) {
      j.Header.JumpScale[k] = 10 + k;
      j.Header.JumpGroup[k] = 20 + k;
    }
    j.Header.AuxWord2 = 4242;
    j.Header.ParallelSpacings[0] = 9.5;
    const auto b = HeaderBytes(j, v);
    if (v >= 300) {
      const size_t row17 = afterNames + 28 + 16 + 52;
      for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(At<double>(b, row17 + 28 * k), 10.0 + k) << v;
        EXPECT_EQ(At<int32_t>(b, row17 + 28 * k + 24), 20 + k) << v;
      }
      EXPECT_EQ(At<int32_t>(b, row17 + 224 + 52), 4242) << v;
      EXPECT_EQ(At<double>(b, row17 + 280), 9.5) << v;
    } else {
      const size_t row17 = afterNames + 28 + 52;
      for (int k = 0; k < 4; ++k) EXPECT_EQ(At<double>(b, row17 + 24 * k), 10.0 + k) << v;
      EXPECT_EQ(At<double>(b, row17 + 96), 9.5) << v;
    }
  }
}

// Row 10 lies after the 16 x 148 state bytes, 56 zero bytes, five words and 4 zero bytes.
constexpr size_t kHeaderWord6Offset = 8 + 4 + 1 + 4 + 4 + 16 * 148 + 56 + 20 + 4;

TEST(JwwHeaderLayout, HeaderWord6IsClampedUpTo420) {
  struct Case {
    int32_t stored, version, written;
  };
  const Case cases[] = {{-150, 420, -101}, {-150, 300, -101}, {-150, 421, -150}, {-150, 600, -150}, {-102, 420, -101},
                        {-101, 420, -101}, {-101, 700, -101}, {-100, 420, -100}, {100, 420, 100},   {100, 600, 100}};
  for (const Case& c : cases) {
    JwwDocument j = EmptyJwwDrawing(c.version);
    j.Header.HeaderWord6 = c.stored;
    j.Header.HeaderWord5 = 555;
    const auto b = HeaderBytes(j, c.version);
    EXPECT_EQ(At<int32_t>(b, kHeaderWord6Offset - 8), 555);
    EXPECT_EQ(At<int32_t>(b, kHeaderWord6Offset), c.written) << c.stored << " v" << c.version;
  }
}

TEST(JwwHeaderLayout, PrintWordCombinesFromVersion600) {
  struct Case {
    int32_t flag, level, version, written;
  };
  const Case cases[] = {{3, 0, 420, 3},   {3, 0, 599, 3}, {3, 0, 600, 13}, {3, 2, 600, 23},
                        {3, -4, 700, 13}, {3, 2, 420, 3}, {0, 0, 600, 10}, {-7, 0, 300, -7}};
  for (const Case& c : cases) {
    JwwDocument j = EmptyJwwDrawing(c.version);
    j.Header.PrintFlag = c.flag;
    j.Header.PrintFlagLevel = c.level;
    j.Header.DrawFlags[9] = 999;
    const auto b = HeaderBytes(j, c.version);
    // Row 25 follows row 24 (DrawFlags), found by its marker.
    const size_t afterNames = kLayerNamesOffset + kNameStrings;
    const size_t row24 =
        afterNames + 28 + (c.version >= 300 ? 16 + 52 + 280 : 52 + 96) + 88 + 80 + 160 + 128 + 100 + 64;
    EXPECT_EQ(At<int32_t>(b, row24 + 36), 999);
    EXPECT_EQ(At<int32_t>(b, row24 + 40), c.written) << c.flag << "/" << c.level << " v" << c.version;
  }
}

TEST(JwwHeaderLayout, FixedWordsAndCopiedBytes) {
  JwwDocument j = EmptyJwwDrawing(420);
  j.Header.Version = 600;    // the stored version is not what is written
  j.Header.Memo = "a\r\nb";  // the memo is written as stored
  j.Header.PaperSize = 4;
  const auto b = HeaderBytes(j, 351);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "JwwData.");
  EXPECT_EQ(At<int32_t>(b, 8), 351);
  EXPECT_EQ(b[12], 4);
  EXPECT_EQ(std::string(b.begin() + 13, b.begin() + 17), "a\r\nb");
  EXPECT_EQ(At<int32_t>(b, 17), 4);
  // Rows 7 and 9 are zero.
  const size_t row7 = 8 + 4 + 5 + 4 + 4 + 16 * 148;
  for (size_t k = 0; k < 56; ++k) EXPECT_EQ(b[row7 + k], 0);
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(b[row7 + 56 + 20 + k], 0);
}

TEST(JwwHeaderLayout, SignatureIsWrittenAsEightBytes) {
  JwwDocument j = EmptyJwwDrawing(420);
  j.Header.Signature = "Jww";
  auto b = HeaderBytes(j, 420);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), std::string("Jww\0\0\0\0\0", 8));
  EXPECT_EQ(At<int32_t>(b, 8), 420);
  j.Header.Signature = "JwwData.extra";
  b = HeaderBytes(j, 420);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "JwwData.");
  EXPECT_EQ(At<int32_t>(b, 8), 420);
}

TEST(JwwHeaderLayout, NamesAreCleanedAndTheDocumentIsNot) {
  JwwDocument j = EmptyJwwDrawing(420);
  j.Layers[0].Name = "\x01\x02\t";   // control bytes only
  j.Layers[1].Name = "";             // empty stays empty
  j.Layers[2].Name = "a^mb";         // "^m" dropped
  j.Layers[3].Name = "A^M";          // capital M kept
  j.LayerGroups[15].Name = "g\r\n";  // last group name
  j.ExtendedColors[256].Name = "^m";
  j.ExtendedLineTypes[32].Name = "x^^m";
  const JwwDocument before = j;
  const auto b = HeaderBytes(j, 420);
  EXPECT_EQ(j, before);
  const std::vector<uint8_t> names(b.begin() + kLayerNamesOffset, b.begin() + kLayerNamesOffset + 9);
  EXPECT_EQ(names, (std::vector<uint8_t>{1, ' ', 0, 2, 'a', 'b', 3, 'A', '^'}));
  // The last group name ends where the shadow row starts.
  size_t off = kLayerNamesOffset + 1 + 1 + 1 + 3 + 4 + 252 + 15;
  EXPECT_EQ(b[off], 1);
  EXPECT_EQ(b[off + 1], 'g');
  // Colour 256 name: after row 29 and 256 entries of 17 bytes (empty name).
  off += 2 + 1140 + 257 * 8 + 256 * 17;
  EXPECT_EQ(b[off], 1);
  EXPECT_EQ(b[off + 1], ' ');
  // Line type 32 name: after the rest of row 30, row 31 and 32 entries of 85 bytes.
  off += 2 + 16 + 33 * 16 + 32 * 85;
  EXPECT_EQ(b[off], 2);
  EXPECT_EQ(b[off + 1], 'x');
  EXPECT_EQ(b[off + 2], '^');
  // The memo keeps its bytes.
  j.Header.Memo = "^m\x01";
  const auto m = HeaderBytes(j, 420);
  EXPECT_EQ(m[12], 3);
  EXPECT_EQ(m[13], '^');
  EXPECT_EQ(m[15], 1);
}

TEST(JwwHeaderLayout, ShortTablesAreWrittenAsEmptyEntries) {
  JwwDocument j;
  j.Header.Signature = "JwwData.";
  j.Layers.resize(3);
  j.Layers[2].Name = "x";
  const auto b = HeaderBytes(j, 420);
  EXPECT_EQ(b.size(), 14095u + 1);
  EXPECT_EQ(b[kLayerNamesOffset + 2], 1);
}

}  // namespace
}  // namespace tenzu
