/*
 * Formats a file row's size, time and attributes as text, keeping no state between calls.
 */
#include "browse/row_text.h"

#include <cstdio>
#include <ctime>

#include "io/path_info.h"

namespace tenzu {

std::string PadSize(int64_t size, int width) {
  std::string digits = std::to_string(size);
  // The sign is tested first because a negative width would become huge in the cast.
  if (width > 0 && digits.size() < static_cast<size_t>(width))
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  return digits;
}

std::string TimeText(int64_t modifiedTime) {
  std::tm local{};
  if (!LocalTimeOf(modifiedTime, local)) return {};
  char text[64];
  // Clearing the lowest bit makes 59 seconds 58; tm_mon counts from 0.
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec & ~1);
  return text;
}

std::string AttributeText(const FileAttributes& attributes) { return attributes.ReadOnly ? "R " : ""; }

}  // namespace tenzu
