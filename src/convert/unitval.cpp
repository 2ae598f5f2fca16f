#include "convert/unitval.h"

namespace tenzu {

int32_t CheckedScaleMode(int32_t mode) {
  return (mode < kScaleModeFixed || mode > kScaleModeReference) ? kScaleModeJws : mode;
}

double CheckedScaleValue(double value) {
  // Written so that NaN fails the test as well.
  if (!(value > 0.0 && value <= kMaxScaleValue)) return 1.0;
  return value;
}

void ApplySettingsRanges(TConvertSettings& settings) {
  settings.ScaleMode = CheckedScaleMode(settings.ScaleMode);
  settings.ScaleValue = CheckedScaleValue(settings.ScaleValue);
}

}  // namespace tenzu
