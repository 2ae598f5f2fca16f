/*
 * Parses integers and floats from text, giving 0 for whatever does not fit the accepted form. Both
 * kinds first cut the text at a NUL and skip spaces. Integers are then built digit by digit in 64
 * bits, wide enough to test the 32-bit limits after each step. Floats are checked by FloatSlice
 * before ParseFloat hands them to std::from_chars, which would otherwise also accept "inf" and
 * "nan" or stop early at trailing text.
 */
#include "util/numbers.h"

#include <charconv>
#include <system_error>

namespace tenzu {

namespace {

// The text up to its first NUL byte.
std::string_view UpToNul(std::string_view t) {
  size_t z = t.find('\0');
  return z == std::string_view::npos ? t : t.substr(0, z);
}

// Only the space is a blank here: a leading tab stays and makes the conversion give 0.
std::string_view SkipBlanks(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  return t.substr(i);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Checks the float form and returns the slice to parse (sign included, '+' dropped).
bool FloatSlice(std::string_view text, std::string_view& slice) {
  std::string_view t = SkipBlanks(UpToNul(text));
  if (t.empty()) return false;
  size_t i = 0;
  if (t[0] == '+') {
    t.remove_prefix(1);
  } else if (t[0] == '-') {
    i = 1;
  }
  size_t digits = 0, dots = 0;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      ++digits;
    } else if (t[i] == '.') {
      if (++dots > 1) return false;
    } else {
      break;
    }
  }
  // One digit on either side of the dot is enough: "5." and ".5" pass, "." and "-" do not.
  if (digits == 0) return false;
  if (i < t.size()) {
    if (t[i] != 'e' && t[i] != 'E') return false;
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++expDigits;
    if (expDigits == 0 || i != t.size()) return false;
  }
  slice = t;
  return true;
}

template <class F>
F ParseFloat(std::string_view text) {
  std::string_view s;
  if (!FloatSlice(text, s)) return F{0};
  // from_chars takes neither "+" nor an exponent sign "+"; the slice has no
  // leading "+", and an exponent "+" is dropped into a copy.
  std::string copy;
  if (s.find("e+") != std::string_view::npos || s.find("E+") != std::string_view::npos) {
    copy.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
      if (!(s[i] == '+' && i > 0 && (s[i - 1] == 'e' || s[i - 1] == 'E'))) copy.push_back(s[i]);
    // The slice now views the copy, so the copy has to outlive the from_chars call.
    s = copy;
  }
  F v{};
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // A value out of range for F, such as "1e999", ends here as 0, not as infinity.
  if (ec != std::errc() || ptr != s.data() + s.size()) return F{0};
  return v;
}

}  // namespace

int32_t TextToInt(std::string_view text) {
  std::string_view t = SkipBlanks(UpToNul(text));
  if (t.empty()) return 0;
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  size_t prefix = 0;
  if (!t.empty() && (t[0] == '$' || t[0] == 'x' || t[0] == 'X')) {
    prefix = 1;
  } else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    prefix = 2;
  }
  if (prefix) {
    t.remove_prefix(prefix);
    if (t.empty()) return 0;
    uint64_t v = 0;
    for (char c : t) {
      int h = HexValue(c);
      if (h < 0) return 0;
      v = (v << 4) | static_cast<uint64_t>(h);
      // Tested after every digit, so the next shift cannot lose bits; leading zeros do not count
      // towards the limit.
      if (v > 0xFFFFFFFFull) return 0;
    }
    // "$FFFFFFFF" gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(v));  // a sign has no effect on hex
  }
  if (t.empty()) return 0;
  int64_t v = 0;
  for (char c : t) {
    if (!IsDigit(c)) return 0;
    v = v * 10 + (c - '0');
    // One above the largest int32_t, so that "-2147483648" gets through; without the minus sign
    // the same digits are refused below.
    if (v > 2147483648LL) return 0;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return 0;
  return static_cast<int32_t>(v);
}

float TextToSingle(std::string_view text) { return ParseFloat<float>(text); }
double TextToDouble(std::string_view text) { return ParseFloat<double>(text); }

}  // namespace tenzu
