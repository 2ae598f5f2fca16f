// The values that steer a conversion: reference JWW file, scale mode and
// fixed scale value. A plain value the caller owns and passes in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tenzu {

constexpr int32_t kScaleModeFixed = 0;      // every group gets ScaleValue
constexpr int32_t kScaleModeJws = 1;        // each group keeps the JWS file's scale
constexpr int32_t kScaleModeReference = 2;  // the reference file's scales (1.0 without one)
constexpr double kMaxScaleValue = 999999.0;

struct ConvertSettings {
  std::string ProgramFolder;  // folder of the executable, ending with the separator
  std::string ReferenceFile;  // empty: no reference file
  int32_t ScaleMode = kScaleModeJws;
  double ScaleValue = 1.0;
};

// The valid ranges, in one place for the settings dialog and the settings
// file: a mode outside 0..2 becomes 1; a scale value that is not greater than
// 0, is greater than 999999 or is not a number becomes 1.0.
int32_t CheckedScaleMode(int32_t mode);
double CheckedScaleValue(double value);
bool IsValidScaleMode(int32_t mode);
bool IsValidScaleValue(double value);

// The scale value a typed or stored text stands for. False when the text is
// no number (TextToDouble reads it as 0) or the number lies outside the
// range; `value` is then left as it was.
bool ScaleValueFromText(std::string_view text, double& value);

// What ApplySettingsRanges replaced. The texts are left to the caller, who
// knows what the settings file held, so that the user can be told the value
// as written there.
struct ReplacedSettings {
  bool Mode = false;
  std::string ModeText;
  bool Value = false;
  std::string ValueText;
};

ReplacedSettings ApplySettingsRanges(ConvertSettings& settings);

}  // namespace tenzu
