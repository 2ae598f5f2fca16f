#include "settings/window_settings.h"

#include "settings/settings_file.h"
#include "util/numbers.h"

namespace tenzu {

void ApplySettingsValue(TWindowSettings& s, size_t key, const std::string& value) {
  const int number = TextToInt(value);
  switch (key) {
    case kIniF1X: s.X = number; break;
    case kIniF1Y: s.Y = number; break;
    case kIniF1W: s.Width = number; break;
    case kIniF1H: s.Height = number; break;
    case kIniF2X: s.DialogX = number; break;
    case kIniF2Y: s.DialogY = number; break;
    case kIniF1P1: s.LeftPane = number; break;
    case kIniFLD1: s.SearchFolder = value; break;
    case kIniFLD2: s.SaveFolder = value; break;
    case kIniFTYP: s.FileType = number >= 0 && number < kFileTypeCount ? number : -1; break;
    case kIniFILE: s.Convert.ReferenceFile = value; break;
    case kIniSCAL:
      s.Convert.ScaleMode = number;
      s.ScaleModeText = value;
      break;
    case kIniSCAV:
      s.Convert.ScaleValue = TextToDouble(value);
      s.ScaleValueText = value;
      break;
    default:
      if (key >= kIniF1S0 && key <= kIniF1S5) s.ColumnWidths[key - kIniF1S0] = number;
      break;
  }
}

std::string SettingsValueText(const TWindowSettings& s, size_t key) {
  switch (key) {
    case kIniF1X: return std::to_string(s.X);
    case kIniF1Y: return std::to_string(s.Y);
    case kIniF1W: return std::to_string(s.Width);
    case kIniF1H: return std::to_string(s.Height);
    case kIniF2X: return std::to_string(s.DialogX);
    case kIniF2Y: return std::to_string(s.DialogY);
    case kIniF1P1: return std::to_string(s.LeftPane.value_or(0));
    case kIniFLD1: return s.SearchFolder;
    case kIniFLD2: return s.SaveFolder;
    case kIniFTYP: return std::to_string(s.FileType);
    case kIniFILE: return s.Convert.ReferenceFile;
    case kIniSCAL: return std::to_string(s.Convert.ScaleMode);
    case kIniSCAV: return ScaleValueText(s.Convert.ScaleValue);
    default: return std::to_string(s.ColumnWidths[key - kIniF1S0]);
  }
}

void LoadWindowSettings(const std::string& file, TWindowSettings& settings) {
  ReadSettingsFile(file, [&settings](size_t key, const std::string& value) { ApplySettingsValue(settings, key, value); });
}

void SaveWindowSettings(const std::string& file, const TWindowSettings& settings) {
  WriteSettingsFile(file, [&settings](size_t key) { return SettingsValueText(settings, key); });
}

}  // namespace tenzu
