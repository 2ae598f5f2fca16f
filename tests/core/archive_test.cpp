/*
 * Checks the archive's encodings of strings, counts and class tags byte by byte. Values go through
 * a ByteWriter, the buffer is compared with bytes spelled out by hand, and a ByteReader takes them
 * back. Wide strings, negative counts and truncated input are fed to the reader directly. Where
 * nothing may remain after a read, the reader has consumed exactly the bytes of its value.
 */
#include <gtest/gtest.h>

#include "archive/archive.h"

namespace tenzu {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
  std::vector<uint8_t> v;
  for (int x : b) v.push_back(static_cast<uint8_t>(x));
  return v;
}

TEST(ArchiveString, LengthFormsRoundTrip) {
  struct Case {
    size_t len;
    std::vector<uint8_t> prefix;
  };
  // The lengths sit on both sides of each change of form: one byte up to 254, then FF and 16 bits
  // up to 65533, then FF FF FF and 32 bits. 300 is 0x012C, so FF 2C 01. 65534 cannot use the
  // 16-bit form, because FF FE FF opens a wide string.
  const Case cases[] = {
      {0, Bytes({0x00})},
      {1, Bytes({0x01})},
      {254, Bytes({0xFE})},
      {255, Bytes({0xFF, 0xFF, 0x00})},
      {256, Bytes({0xFF, 0x00, 0x01})},
      {300, Bytes({0xFF, 0x2C, 0x01})},
      {511, Bytes({0xFF, 0xFF, 0x01})},
      {512, Bytes({0xFF, 0x00, 0x02})},
      {65533, Bytes({0xFF, 0xFD, 0xFF})},
      {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {65535, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
      {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const auto& c : cases) {
    std::string s(c.len, '\0');
    // The first zero byte comes at i = 73, where 73 * 7 + 1 is 512.
    for (size_t i = 0; i < c.len; ++i) s[i] = static_cast<char>(i * 7 + 1);  // zero bytes included
    ByteWriter w;
    WriteArchiveString(w, s);
    const auto& buf = w.Buffer();
    ASSERT_EQ(buf.size(), c.prefix.size() + c.len) << c.len;
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), buf.begin())) << c.len;
    EXPECT_EQ(0, std::memcmp(buf.data() + c.prefix.size(), s.data(), c.len)) << c.len;
    ByteReader r(buf);
    std::string back;
    ASSERT_TRUE(ReadArchiveString(r, back)) << c.len;
    EXPECT_EQ(back, s);
    EXPECT_EQ(r.Remaining(), 0u);
  }
}

TEST(ArchiveString, WideFormConvertsToCp932) {
  // FF FE FF, 3 characters, "Aあ𝄞" (the last has no CP932 form).
  auto data = Bytes({0xFF, 0xFE, 0xFF, 0x03, 'A', 0x00, 0x42, 0x30, 0x34, 0xD8});
  data.push_back(0x1E);
  data.push_back(0xDD);
  // 3 UTF-16 units: 'A', U+3042, then a surrogate pair counts as two units; use 4.
  data[3] = 4;
  ByteReader r(data);
  std::string s;
  ASSERT_TRUE(ReadArchiveString(r, s));
  // Four units give three characters: the surrogate pair becomes a single "?", not two.
  EXPECT_EQ(s, std::string("A\x82\xA0?"));
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ArchiveString, TruncatedFormsFail) {
  // Each case stops inside a different part: the length, its marker or the content. The last one
  // announces 0x7FFFFFFF bytes and holds none.
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      Bytes({0x03, 'a', 'b'}),
      Bytes({0xFF}),
      Bytes({0xFF, 0x00}),
      Bytes({0xFF, 0x00, 0x01, 'x'}),
      Bytes({0xFF, 0xFF, 0xFF, 0x00}),
      Bytes({0xFF, 0xFE, 0xFF}),
      Bytes({0xFF, 0xFE, 0xFF, 0x02, 'A', 0}),
      Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
  };
  for (const auto& c : cases) {
    ByteReader r(c);
    std::string s;
    EXPECT_FALSE(ReadArchiveString(r, s)) << c.size();
  }
}

TEST(ArchiveCount, Forms) {
  struct Case {
    uint32_t count;
    std::vector<uint8_t> bytes;
  };
  // 65535 already needs the long form, since FF FF is its marker.
  const Case cases[] = {
      {0, Bytes({0, 0})},
      {65534, Bytes({0xFE, 0xFF})},
      {65535, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
      {70000, Bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const auto& c : cases) {
    ByteWriter w;
    WriteArchiveCount(w, c.count);
    EXPECT_EQ(w.Buffer(), c.bytes);
    ByteReader r(c.bytes);
    int32_t n = -1;
    ASSERT_TRUE(ReadArchiveCount(r, n));
    EXPECT_EQ(static_cast<uint32_t>(n), c.count);
  }
  // A u32 with bit 31 set is the format's negative count.
  auto neg = Bytes({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80});
  ByteReader r(neg);
  int32_t n = 0;
  ASSERT_TRUE(ReadArchiveCount(r, n));
  EXPECT_LT(n, 0);
}

TEST(ArchiveClassTag, RefsAndNewClasses) {
  ByteWriter w;
  WriteClassRef(w, 0x7FFE);
  EXPECT_EQ(w.Buffer(), Bytes({0xFE, 0xFF}));
  ByteWriter w2;
  // 0x7FFF with the class bit set would read FF FF, the mark of a new class, so the number moves
  // to a 32-bit form behind 7FFF.
  WriteClassRef(w2, 0x7FFF);
  EXPECT_EQ(w2.Buffer(), Bytes({0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80}));
  ByteReader r(w2.Buffer());
  ObjectTag tag;
  ASSERT_TRUE(ReadObjectTag(r, tag));
  EXPECT_FALSE(tag.NewClass);
  EXPECT_EQ(tag.ClassNumber, 0x7FFFu);

  ArchiveState st;
  ByteWriter w3;
  WriteNewClass(w3, st, 1, "CDataSen", 420);
  EXPECT_EQ(st.ClassIndex[1], 1);
  EXPECT_EQ(st.NextIndex, 2);
  EXPECT_EQ(w3.Buffer(), Bytes({0xFF, 0xFF, 0xA4, 0x01, 0x08, 0x00, 'C', 'D', 'a', 't', 'a', 'S', 'e', 'n'}));
  ByteReader r3(w3.Buffer());
  ASSERT_TRUE(ReadObjectTag(r3, tag));
  EXPECT_TRUE(tag.NewClass);
  EXPECT_EQ(tag.Schema, 420);
  EXPECT_EQ(tag.Name, "CDataSen");
}

TEST(ArchiveClassTag, OverlongNameAndTruncationFail) {
  // FF FF, schema 1, a name of 201 bytes.
  std::vector<uint8_t> bytes = Bytes({0xFF, 0xFF, 0x01, 0x00, 0xC9, 0x00});
  // The whole name is present, so only its length can make the read fail.
  bytes.resize(bytes.size() + 201, 'C');
  ByteReader r(bytes);
  ObjectTag tag;
  EXPECT_FALSE(ReadObjectTag(r, tag));
  for (auto bytes : {Bytes({0xFF}), Bytes({0xFF, 0x7F, 1, 2, 3}), Bytes({0xFF, 0xFF, 1, 0, 8, 0, 'C'})}) {
    ByteReader rr(bytes);
    EXPECT_FALSE(ReadObjectTag(rr, tag));
  }
}

}  // namespace
}  // namespace tenzu
