// Code page 932 as Windows converts it. Wide strings in drawings are turned
// into CP932 bytes the way the system that wrote them would, so the bytes
// that reach the output are the ones Jw_cad itself would have.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive.h"
#include "util/sjis.h"

namespace tenzu {
namespace {

std::vector<uint8_t> Utf16Le(std::u16string_view s) {
  std::vector<uint8_t> out;
  for (char16_t c : s) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

// The characters where Windows' code page 932 and the C library's CP932
// table differ: Windows gives each of them a single byte (and reads that
// byte back as the same character); the C library has no form for them.
struct WindowsOnly {
  char16_t unit;
  uint8_t byte;
  const char* utf8;
};
const WindowsOnly kWindowsOnly[] = {
    {u'\u0080', 0x80, "\xC2\x80"},     {u'\uF8F0', 0xA0, "\xEF\xA3\xB0"}, {u'\uF8F1', 0xFD, "\xEF\xA3\xB1"},
    {u'\uF8F2', 0xFE, "\xEF\xA3\xB2"}, {u'\uF8F3', 0xFF, "\xEF\xA3\xB3"},
};

TEST(Cp932, WideCharactersOnlyWindowsMapsBecomeTheirByte) {
  for (const WindowsOnly& w : kWindowsOnly) {
    SCOPED_TRACE(static_cast<int>(w.unit));
    const std::u16string text = std::u16string(u"a") + w.unit + u"\u56F3b";
    EXPECT_EQ(Utf16LeToCp932(Utf16Le(text)), std::string("a") + static_cast<char>(w.byte) +
                                                 "\x90\x7D"
                                                 "b");
    // Read back for display as the same character.
    EXPECT_EQ(Cp932ToUtf8(std::string("a") + static_cast<char>(w.byte) + "b"), std::string("a") + w.utf8 + "b");
  }
}

TEST(Cp932, OtherTextConvertsAsBefore) {
  // Plain and double-byte text, a character CP932 lacks, a lone surrogate,
  // and an odd trailing byte.
  EXPECT_EQ(Utf16LeToCp932(Utf16Le(u"Ab\u56F3\u9762\uFF71")), "Ab\x90\x7D\x96\xCA\xB1");
  EXPECT_EQ(Utf16LeToCp932(Utf16Le(u"x\u4E02y")), "x?y");
  EXPECT_EQ(Utf16LeToCp932(Utf16Le(u"x\xD800y")), "x?y");
  std::vector<uint8_t> odd = Utf16Le(u"ab");
  odd.push_back(0x41);
  EXPECT_EQ(Utf16LeToCp932(odd), "ab");
  EXPECT_EQ(Cp932ToUtf8("\x90\x7D\x96\xCA"), "図面");
  EXPECT_EQ(Cp932ToUtf8("a\x81"), "a\xEF\xBF\xBD");  // a lead byte without its trail
}

// Each thread keeps its converters between calls: what one conversion met
// (a cut character, a character without a form) never reaches the next, and
// threads converting at once get what one thread alone gets.
TEST(Cp932, ConversionsAreIndependentOfEachOtherAndOfThreads) {
  const struct {
    std::string cp932, utf8;
  } kCases[] = {
      {"a\x81", "a\xEF\xBF\xBD"},  // cut after a lead byte
      {"\x90\x7D\x96\xCA", "図面"}, {"\x82", "\xEF\xBF\xBD"}, {"\xA0x", "\xEF\xA3\xB0x"}, {"plain", "plain"},
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& c : kCases) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.cp932;

  std::vector<std::string> wrong(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < wrong.size(); ++t)
    threads.emplace_back([&kCases, &wrong, t] {
      for (int i = 0; i < 2000; ++i) {
        const auto& c = kCases[(i + t) % std::size(kCases)];
        if (Cp932ToUtf8(c.cp932) != c.utf8) wrong[t] = c.cp932;
        if (Utf16LeToCp932(Utf16Le(u"\u56F3\u9762x")) != "\x90\x7D\x96\xCAx") wrong[t] = "wide";
      }
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& w : wrong) EXPECT_EQ(w, "");
}

TEST(Cp932, WideArchiveStringsGoThroughTheWindowsTable) {
  // FF FE FF, a one-byte length in characters, then UTF-16LE.
  std::vector<uint8_t> bytes = {0xFF, 0xFE, 0xFF, 3};
  for (uint8_t b : Utf16Le(u"\u0080\uF8F3Z")) bytes.push_back(b);
  ByteReader in(bytes);
  std::string s;
  ASSERT_TRUE(ReadArchiveString(in, s));
  EXPECT_EQ(s, "\x80\xFFZ");
}

}  // namespace
}  // namespace tenzu
