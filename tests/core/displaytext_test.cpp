#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/display_text.h"

namespace tenzu {
namespace {

using namespace std::string_literals;

// Reads EscapeControls' form back: "\\" is a backslash, "\xNN" a byte; any
// other backslash makes it ambiguous (nullopt).
std::optional<std::string> Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (i + 3 < s.size() && s[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(s[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 3])) &&
               !std::isupper(static_cast<unsigned char>(s[i + 2])) &&
               !std::isupper(static_cast<unsigned char>(s[i + 3]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string Utf8(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// The code point of the UTF-8 character at s[i] and its length, when the
// bytes there are its shortest form and it is a scalar value; else nullopt.
// Works by decoding loosely and encoding again, unlike the code under test.
std::optional<std::pair<uint32_t, size_t>> Utf8CharAt(const std::string& s, size_t i) {
  const auto b = static_cast<uint8_t>(s[i]);
  const size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (len == 0 || i + len > s.size()) return std::nullopt;
  uint32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || Utf8(cp) != s.substr(i, len)) return std::nullopt;
  return std::make_pair(cp, len);
}

// A control the terminal would act on: C0, DEL, a UTF-8 C1 control, or a
// byte 0x80..0x9F that is not part of a UTF-8 character (an eight-bit C1).
bool HasRawControl(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (b < 0x20 || b == 0x7F) return true;
    const auto c = Utf8CharAt(s, i);
    if (!c) {
      if (b >= 0x80 && b <= 0x9F) return true;
      ++i;
      continue;
    }
    if (c->first >= 0x80 && c->first <= 0x9F) return true;
    i += c->second;
  }
  return false;
}

bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = Utf8CharAt(s, i);
    if (!c) return false;
    i += c->second;
  }
  return true;
}

// Decodes a JSON string literal as Python's json and then
// encode("utf-8", "surrogateescape") do: lone U+DC80..U+DCFF become bytes.
// nullopt when the literal is not well formed, holds a raw control byte or
// raw bytes that are not UTF-8, or a surrogate that cannot be given back.
std::optional<std::string> DecodeJsonLiteral(const std::string& lit) {
  if (lit.size() < 2 || lit.front() != '"' || lit.back() != '"') return std::nullopt;
  const std::string body = lit.substr(1, lit.size() - 2);
  std::string out;
  for (size_t i = 0; i < body.size();) {
    const auto b = static_cast<uint8_t>(body[i]);
    if (b == '"' || b < 0x20) return std::nullopt;
    if (b != '\\') {
      const auto c = Utf8CharAt(body, i);
      if (!c) return std::nullopt;
      out += body.substr(i, c->second);
      i += c->second;
      continue;
    }
    if (i + 1 >= body.size()) return std::nullopt;
    const char e = body[i + 1];
    const std::string simple = "\"\\/bfnrt", meaning = "\"\\/\b\f\n\r\t";
    if (const size_t k = simple.find(e); k != std::string::npos) {
      out += meaning[k];
      i += 2;
      continue;
    }
    if (e != 'u' || i + 6 > body.size()) return std::nullopt;
    for (size_t k = i + 2; k < i + 6; ++k)
      if (!std::isxdigit(static_cast<unsigned char>(body[k]))) return std::nullopt;
    const uint32_t cp = std::stoul(body.substr(i + 2, 4), nullptr, 16);
    i += 6;
    if (cp >= 0xDC80 && cp <= 0xDCFF) {
      out += static_cast<char>(cp - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      return std::nullopt;  // no other surrogate is written
    } else {
      out += Utf8(cp);
    }
  }
  return out;
}

TEST(DisplayText, EscapeControls) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"plan.jww", "plan.jww"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"two\nlines\r\t", "two\\x0alines\\x0d\\x09"},
      {"\0a\x1f\x7f"s, "\\x00a\\x1f\\x7f"},
      {"a\\b", "a\\\\b"},    // a backslash doubles, so...
      {"\\x1b", "\\\\x1b"},  // ...a name spelling an escape stays apart from ESC
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // U+009B, CSI
      {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
      {"\xc2\xa0\xc2\xa9", "\xc2\xa0\xc2\xa9"},  // U+00A0, U+00A9 are not controls
      {"\xc2", "\xc2"},                          // a cut sequence at the end stays
      {"\xc2\x1b", "\xc2\\x1b"},
      {"図面\x1b.jws", "図面\\x1b.jws"},  // Japanese stays readable
      // Bytes 0x80..0x9F outside UTF-8 are eight-bit controls to some
      // terminals; the other bytes of text that is not UTF-8 stay.
      {"\x90\x7d\x96\xca", "\\x90\x7d\\x96\xca"},  // CP932 "図面"
      {"\x9b"
       "2J\xff",
       "\\x9b"
       "2J\xff"},  // a lone CSI
      {"\x80\x9f\xa0", "\\x80\\x9f\xa0"},
      {"\xe3\x81\xe3\x81\x82", "\xe3\\x81\xe3\x81\x82"},         // a cut character, then a whole one
      {"\xed\xa0\x80", "\xed\xa0\\x80"},                         // a surrogate is no UTF-8: its 0x80 is stray
      {"\xe2\x80\xa8", "\xe2\x80\xa8"},                          // continuation bytes of valid UTF-8 stay
      {"\xe3\x81\x82\xe3\x83\x9b", "\xe3\x81\x82\xe3\x83\x9b"},  // "あホ"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeControls(c.in), c.out) << c.out;
    EXPECT_EQ(Unescape(c.out), c.in) << c.out;
  }
}

// Over every string of up to two bytes: nothing raw is left for the terminal
// and the escaped form reads back to the bytes.
TEST(DisplayText, EscapeControlsEveryShortString) {
  for (int n = 0; n < 256 + 65536; ++n) {
    std::string s;
    if (n < 256) {
      s += static_cast<char>(n);
    } else {
      s += static_cast<char>((n - 256) >> 8);
      s += static_cast<char>((n - 256) & 0xFF);
    }
    const std::string e = EscapeControls(s);
    ASSERT_FALSE(HasRawControl(e)) << n;
    ASSERT_EQ(Unescape(e), s) << n;
  }
}

TEST(DisplayText, JsonStringLiteral) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"/a/plan.jww", R"("/a/plan.jww")"},
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"\0\x1b\x1f\x7f"s, R"("\u0000\u001b\u001f\u007f")"},
      {"\xc2\x80\xc2\x9b\xc2\x9f", R"("\u0080\u009b\u009f")"},
      {"\xc2\xa0図面.jws", "\"\xc2\xa0図面.jws\""},
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},  // U+1F600, four bytes
      {"\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},  // U+10FFFF
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},          // U+FFFD itself is a character
      // Bytes outside UTF-8, one surrogate each.
      {"\x90\x7d\x96\xca.jws", R"("\udc90}\udc96\udcca.jws")"},
      {"\xff\xfe", R"("\udcff\udcfe")"},
      {"\x80", R"("\udc80")"},
      {"\xc0\xaf", R"("\udcc0\udcaf")"},                      // overlong "/"
      {"\xe0\x80\xaf", R"("\udce0\udc80\udcaf")"},            // overlong "/"
      {"\xed\xa0\x80", R"("\udced\udca0\udc80")"},            // surrogate U+D800
      {"\xed\xb2\x80", R"("\udced\udcb2\udc80")"},            // U+DC80 in UTF-8 is no escape
      {"\xf4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")"},  // above U+10FFFF
      {"\xf8\x88\x80\x80\x80", R"("\udcf8\udc88\udc80\udc80\udc80")"},
      {"\xe3\x81\xe3\x81\x82", "\"\\udce3\\udc81\xe3\x81\x82\""},  // a cut character, then a whole one
      {"a\xe3\x81", R"("a\udce3\udc81")"},                         // cut at the end
      {"\xc2\x1b", R"("\udcc2\u001b")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonStringLiteral(c.in), c.out) << c.out;
    EXPECT_EQ(DecodeJsonLiteral(c.out), c.in) << c.out;
  }
}

// Over every string of up to two bytes, and longer ones around the edges of
// the UTF-8 ranges: the literal is well-formed JSON without raw controls, it
// decodes back to the bytes, and text that is UTF-8 carries no surrogate.
TEST(DisplayText, JsonStringLiteralRoundTrips) {
  std::vector<std::string> inputs;
  for (int n = 0; n < 256; ++n) inputs.push_back(std::string(1, static_cast<char>(n)));
  for (int n = 0; n < 65536; ++n) inputs.push_back({static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)});
  const uint8_t leads[] = {0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5};
  const uint8_t seconds[] = {0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0};
  for (uint8_t l : leads)
    for (uint8_t s : seconds)
      for (uint8_t t : {0x41, 0x80, 0xBF, 0xC0}) {
        inputs.push_back({static_cast<char>(l), static_cast<char>(s), static_cast<char>(t)});
        inputs.push_back({static_cast<char>(l), static_cast<char>(s), static_cast<char>(t), '\x80'});
      }
  for (const std::string& in : inputs) {
    const std::string lit = JsonStringLiteral(in);
    ASSERT_FALSE(HasRawControl(lit)) << lit;
    ASSERT_EQ(DecodeJsonLiteral(lit), in) << lit;
    ASSERT_EQ(IsUtf8(in), lit.find("\\udc") == std::string::npos) << lit;
  }
}

}  // namespace
}  // namespace tenzu
