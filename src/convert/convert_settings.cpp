/*
 * Range checks for the scale mode and the fixed scale value: the two IsValid functions define the
 * ranges, and the replacing functions, the text reader and ApplySettingsRanges rest on them.
 */
#include "convert/convert_settings.h"

#include "util/numbers.h"

namespace tenzu {

bool IsValidScaleMode(int32_t mode) { return mode >= kScaleModeFixed && mode <= kScaleModeReference; }

// Written so that NaN fails the test as well.
bool IsValidScaleValue(double value) { return value > 0.0 && value <= kMaxScaleValue; }

int32_t CheckedScaleMode(int32_t mode) { return IsValidScaleMode(mode) ? mode : kScaleModeJws; }

double CheckedScaleValue(double value) { return IsValidScaleValue(value) ? value : 1.0; }

bool ScaleValueFromText(std::string_view text, double& value) {
  const double read = TextToDouble(text);
  if (!IsValidScaleValue(read)) return false;
  value = read;
  return true;
}

ReplacedSettings ApplySettingsRanges(ConvertSettings& settings) {
  ReplacedSettings replaced;
  // Both flags are taken before the values are overwritten: a mode of 7 sets Mode and then becomes
  // 1, which would pass the test.
  replaced.Mode = !IsValidScaleMode(settings.ScaleMode);
  replaced.Value = !IsValidScaleValue(settings.ScaleValue);
  settings.ScaleMode = CheckedScaleMode(settings.ScaleMode);
  settings.ScaleValue = CheckedScaleValue(settings.ScaleValue);
  return replaced;
}

}  // namespace tenzu
