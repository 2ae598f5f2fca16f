/*
 * Turns values into DXF's pairs of lines, group code and then value, appended to one string.
 * Handle and Point go through Text and Real, so each pair ends in exactly one newline.
 */
#include "export/dxf_groups.h"

#include <charconv>
#include <cstdio>

namespace tenzu {

std::string DxfNumber(double value) {
  char buffer[32];
  // The result does not depend on the locale: the decimal sign stays a point.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

void DxfGroups::Code(int code) {
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, "%3d\n", code);
  out_.append(buffer, static_cast<size_t>(n));
}

void DxfGroups::Text(int code, std::string_view value) {
  Code(code);
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and turn
  // into spaces.
  for (const char ch : value) out_ += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F ? ' ' : ch;
  out_ += '\n';
}

void DxfGroups::Int(int code, int64_t value) {
  Code(code);
  out_ += std::to_string(value);
  out_ += '\n';
}

void DxfGroups::Real(int code, double value) {
  Code(code);
  out_ += DxfNumber(value);
  out_ += '\n';
}

void DxfGroups::Handle(int code, DxfHandle handle) {
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, "%X", handle);
  Text(code, std::string_view(buffer, static_cast<size_t>(n)));
}

void DxfGroups::Point(int code, DxfPoint p) {
  Real(code, p.x);
  Real(code + 10, p.y);
  Real(code + 20, 0.0);
}

}  // namespace tenzu
