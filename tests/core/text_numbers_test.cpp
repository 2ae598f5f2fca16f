/*
 * Tables of inputs with exact results fix how text becomes integers, doubles and singles, how
 * control bytes are cleaned out of it, and how bytes are copied or filled into fixed buffers. Each
 * table test loops over its own rows and prints the failing input, so a new rule is usually one
 * more row. The number readers give 0 for text they do not accept and stop at the first NUL, while
 * the buffer copy carries a NUL across like any other byte. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

#include "util/numbers.h"
#include "util/text.h"

namespace tenzu {
namespace {

using namespace std::string_literals;  // "..."s keeps NUL bytes

// The whole text up to a NUL must be a number: blanks may lead but not trail, and one stray
// character gives 0. Decimal values outside 32 bits also give 0 instead of being clamped.
// Hexadecimal fills the 32-bit pattern, so $FFFFFFFF is -1, and 0XaB is 10 * 16 + 11 = 171.
TEST(TextToInt, Forms) {
  struct Case {
    std::string text;
    int32_t want;
  };
  const Case cases[] = {
      {"", 0},
      {" 12", 12},
      {"   -12", -12},
      {"12 ", 0},
      {"\t12", 0},  // only byte 32 counts as a blank
      {"+7", 7},
      {"-0", 0},
      {"007", 7},
      {"1.5", 0},
      {"1e3", 0},
      {"+", 0},
      {"-", 0},
      {" ", 0},
      {"+-1", 0},
      {"12a", 0},
      {"$1F", 31},
      {"$1f", 31},
      {"x1F", 31},
      {"X10", 16},
      {"0x10", 16},
      {"0XaB", 171},
      {"$", 0},
      {"0x", 0},
      {"$G", 0},
      {"$1 ", 0},
      {"-$10", 16},  // a sign before a hexadecimal prefix has no effect
      {"+0x10", 16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$000000001", 1},  // leading zeros are not significant
      {"$100000000", 0},  // 33 significant bits
      {"2147483647", INT32_MAX},
      {"2147483648", 0},
      {"-2147483648", INT32_MIN},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"12\0xyz"s, 12},
      {"\0"s
       "12",
       0},
      {" $1F\0 junk"s, 31},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.want) << '"' << c.text << '"';
}

// A point needs a digit on at least one side, and an exponent needs digits both before and after
// the e. The comparison is exact, so a result that is only close to the literal fails.
TEST(TextToDouble, Forms) {
  struct Case {
    std::string text;
    double want;
  };
  const Case cases[] = {
      {"", 0},       {"1.875", 1.875}, {" -2.5e3", -2500},  {"1,5", 0},     {"12abc", 0},
      {".5", 0.5},   {"5.", 5},        {"-.5", -0.5},       {"+.5e1", 5},   {".", 0},
      {"-", 0},      {"e5", 0},        {".e1", 0},          {"1e", 0},      {"1e+", 0},
      {"1e+2", 100}, {"1E-2", 0.01},   {"2e0", 2},          {"1.2.3", 0},   {"1e2.5", 0},
      {"--3", 0},    {"+3", 3},        {"3 ", 0},           {"\t3", 0},     {"0x10", 0},
      {"inf", 0},    {"nan", 0},       {"2.5\0junk"s, 2.5}, {"  0.1", 0.1},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToDouble(c.text), c.want) << '"' << c.text << '"';
}

TEST(TextToSingle, ReadsTheSameFormsRoundedToSingle) {
  struct Case {
    std::string text;
    float want;
  };
  // 16777217 is 2^24 + 1, halfway between the singles 16777216 and 16777218; the tie goes to the
  // even one, 16777216.
  const Case cases[] = {
      {"0.1", 0.1f},
      {" -2.5e3", -2500.0f},
      {"16777217", 16777216.0f},  // rounded to 24 bits
      {"1,5", 0},
      {"5.", 5.0f},
      {"7\0"
       "8"s,
       7.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToSingle(c.text), c.want) << '"' << c.text << '"';
  // Widening a single to double is exact and restores no lost digits, so 0.1 read as a single must
  // differ from 0.1 read as a double.
  EXPECT_NE(static_cast<double>(TextToSingle("0.1")), TextToDouble("0.1"));
}

TEST(TextToNumber, OutOfRangeExponentsGiveFiniteResults) {
  // The value of such texts is not fixed; they must not crash or give NaN.
  for (const char* t : {"1e400", "-1e400", "1e-400", "1e99999999999999999999"}) {
    EXPECT_FALSE(std::isnan(TextToDouble(t))) << t;
    EXPECT_FALSE(std::isnan(TextToSingle(t))) << t;
  }
  // 1e39 is an ordinary double but lies above the largest single, about 3.4e38, so only the
  // narrowing goes out of range here.
  EXPECT_FALSE(std::isnan(TextToSingle("1e39")));
}

// The lead byte must be recognised before control bytes are dropped, because a lead byte takes the
// next byte with it unexamined. In 82 A0 0D 82 A2 the first pair is kept, 0D stands alone and
// goes, and the second pair is kept.
TEST(CleanText, Walk) {
  struct Case {
    std::string text, want;
  };
  const Case cases[] = {
      {"", ""},
      {"A\tB", "AB"},
      {"\x01\x02\r\n"s
       "\0"s,
       ""},
      {"a\0b"s, "ab"},
      {"ab\x82", "ab\x82"},      // a lead byte at the end stays
      {"\x82\x01", "\x82\x01"},  // the byte after a lead byte is not examined
      {"\x80\x0A", "\x80\x0A"},  // 0x80 is a lead byte here
      {"\xFD\0"s, "\xFD\0"s},    // and so is 0xFD
      {"\x9F\x1F"
       "\xE0\x09",
       "\x9F\x1F\xE0\x09"},
      {"\xFE\x01", "\xFE"},  // 0xFE, 0xFF, 0xA0..0xDF are single bytes
      {"\xFF\x02", "\xFF"},
      {"\xA0\x01\xDF\x09", "\xA0\xDF"},
      {"\x7F\x1F", "\x7F"},
      {"\x82\xA0\x0D\x82\xA2", "\x82\xA0\x82\xA2"},
      {"^m", "^m"},  // only the writing cleaner drops ^m
  };
  for (const Case& c : cases) EXPECT_EQ(CleanText(c.text), c.want) << '"' << c.text << '"';
}

// Besides control bytes, a lower-case ^m is dropped. Text that loses everything becomes one blank,
// but text that was empty from the start stays empty.
TEST(CleanTextForWrite, Walk) {
  struct Case {
    std::string text, want;
  };
  const Case cases[] = {
      {"", ""},
      {"^m", " "},
      {"a^mb", "ab"},
      {"^M", "^M"},
      {"x^^m", "x^"},
      {"^^mm", "^m"},        // one walk: what remains is not looked at again
      {"\x82^m", "\x82^m"},  // the caret belongs to the double-byte character
      {"\x01\x02", " "},
      {"^m^m\n", " "},
      {"^", "^"},
      {"a^", "a^"},
      {"a\tb", "ab"},
      {"\x82\xA0^mZ", "\x82\xA0Z"},
      {"plain text", "plain text"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CleanTextForWrite(c.text), c.want) << '"' << c.text << '"';
    // The check must agree with the cleaner: true exactly when cleaning would change nothing. A
    // caret inside a double-byte character therefore counts as clean.
    EXPECT_EQ(IsCleanForWrite(c.text), c.text == c.want) << '"' << c.text << '"';
  }
}

// The number of bytes copied is the smaller of the text's length and n without its sign. There is
// no terminator and no padding, so the rest of the buffer keeps its dots. INT_MIN has no positive
// counterpart in an int, so its row guards against a plain negation.
TEST(CopyTextToBuffer, CopiesOnlyKBytes) {
  struct Case {
    std::string text;
    int n;
    std::string want;  // the buffer afterwards (it starts as ten '.')
  };
  const Case cases[] = {
      {"abcdef", -3, "abc......."}, {"ab", 10, "ab........"},         {"abcdef", 0, ".........."},
      {"", 5, ".........."},        {"0123456789", 10, "0123456789"}, {"0123456789xyz", -10, "0123456789"},
      {"a\0b"s, 3, "a\0b......."s}, {"abc", INT_MIN, "abc......."},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 10> buf;
    buf.fill('.');
    CopyTextToBuffer(buf, c.text, c.n);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), c.want) << c.text << " " << c.n;
  }
}

// The limit applies to the bytes that would be copied, not to n itself: INT_MAX fails here because
// six bytes do not fit in four. The untouched dots show that the size is checked before the first
// byte is written.
TEST(CopyTextToBuffer, RefusesToWritePastTheBuffer) {
  struct Case {
    std::string text;
    int n;
  };
  for (const Case& c : {Case{"abcdef", 5}, Case{"abcdef", -5}, Case{"abcdef", INT_MAX}}) {
    std::array<uint8_t, 4> buf{'.', '.', '.', '.'};
    EXPECT_THROW(CopyTextToBuffer(buf, c.text, c.n), std::out_of_range) << c.n;
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "....");
  }
}

// Unlike in the copy, a negative n is not turned positive: it fills nothing.
TEST(FillBuffer, FillsFirstNPositions) {
  struct Case {
    int n;
    std::string want;
  };
  const Case cases[] = {{0, "...."}, {-5, "...."}, {INT_MIN, "...."}, {1, "x..."}, {4, "xxxx"}};
  for (const Case& c : cases) {
    std::array<uint8_t, 4> buf{'.', '.', '.', '.'};
    FillBuffer(buf, 'x', c.n);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), c.want) << c.n;
  }
  // One position too many already throws, and nothing is filled up to the edge first.
  for (int n : {5, INT_MAX}) {
    std::array<uint8_t, 4> buf{'.', '.', '.', '.'};
    EXPECT_THROW(FillBuffer(buf, 'x', n), std::out_of_range) << n;
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "....");
  }
}

}  // namespace
}  // namespace tenzu
