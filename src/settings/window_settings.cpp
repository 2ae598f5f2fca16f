/*
 * Translates between the fields of WindowSettings and the texts of the settings file, one key
 * position at a time. One switch turns a text into a field and replaces some numbers that are out
 * of range; the other turns the field back into text. The load and save functions hand these to
 * the table walks, over an INI document in memory or over a file.
 */
#include "settings/window_settings.h"

#include "settings/settings_file.h"
#include "util/numbers.h"

namespace tenzu {

void ApplySettingsValue(WindowSettings& s, size_t key, const std::string& value) {
  const int number = TextToInt(value);
  switch (key) {
    case kKeyWindowLeft: s.X = number; break;
    case kKeyWindowTop: s.Y = number; break;
    case kKeyWindowWidth: s.Width = number; break;
    case kKeyWindowHeight: s.Height = number; break;
    case kKeyDialogLeft: s.DialogX = number; break;
    case kKeyDialogTop: s.DialogY = number; break;
    case kKeyTreeWidth: s.LeftPane = number; break;
    // A negative width becomes 0, which still counts as a width that was set.
    case kKeyPreviewWidth: s.PreviewWidth = number < 0 ? 0 : number; break;
    case kKeySearchFolder: s.SearchFolder = value; break;
    case kKeySaveFolder: s.SaveFolder = value; break;
    case kKeyListedFolder: s.ListedFolder = value; break;
    // A number outside the known types becomes -1, which is saved as "-1"; the sort column below
    // is treated alike.
    case kKeyFileType: s.FileType = number >= 0 && number < kFileTypeCount ? number : -1; break;
    case kKeyFileView: s.View = number == kFileViewThumbnails ? kFileViewThumbnails : kFileViewDetails; break;
    case kKeySortColumn: s.SortColumn = number >= 0 && number < kSortableColumnCount ? number : -1; break;
    case kKeySortOrder: s.SortDescending = number == 1; break;
    case kKeyReferenceFile: s.Convert.ReferenceFile = value; break;
    case kKeyScaleMode:
      // The text is kept as read beside the number, but saving goes by the number alone. The scale
      // value works the same way, so a file's "2.50" is written back as "2.5".
      s.Convert.ScaleMode = number;
      s.ScaleModeText = value;
      break;
    case kKeyScaleValue:
      s.Convert.ScaleValue = TextToDouble(value);
      s.ScaleValueText = value;
      break;
    default:
      // The six column keys must stay consecutive in SettingsKeyIndex, as the array index is the
      // distance from the first: kKeyColumnWidth3 sets ColumnWidths[3]. Other positions are
      // ignored.
      if (key >= kKeyColumnWidth0 && key <= kKeyColumnWidth5) s.ColumnWidths[key - kKeyColumnWidth0] = number;
      break;
  }
}

std::string SettingsValueText(const WindowSettings& s, size_t key) {
  switch (key) {
    case kKeyWindowLeft: return std::to_string(s.X);
    case kKeyWindowTop: return std::to_string(s.Y);
    case kKeyWindowWidth: return std::to_string(s.Width);
    case kKeyWindowHeight: return std::to_string(s.Height);
    case kKeyDialogLeft: return std::to_string(s.DialogX);
    case kKeyDialogTop: return std::to_string(s.DialogY);
    // An unset width is written as 0, so the next load finds it set to 0 rather than unset.
    case kKeyTreeWidth: return std::to_string(s.LeftPane.value_or(0));
    case kKeyPreviewWidth: return std::to_string(s.PreviewWidth.value_or(0));
    case kKeySearchFolder: return s.SearchFolder;
    case kKeySaveFolder: return s.SaveFolder;
    case kKeyListedFolder: return s.ListedFolder;
    case kKeyFileType: return std::to_string(s.FileType);
    case kKeyFileView: return std::to_string(s.View);
    case kKeySortColumn: return std::to_string(s.SortColumn);
    case kKeySortOrder: return s.SortDescending ? "1" : "0";
    case kKeyReferenceFile: return s.Convert.ReferenceFile;
    case kKeyScaleMode: return std::to_string(s.Convert.ScaleMode);
    case kKeyScaleValue: return ScaleValueText(s.Convert.ScaleValue);
    // Unlike in ApplySettingsValue, the position is not checked here: it must be a column key.
    // That holds for WriteSettings, whose positions end below kSettingsKeyCount, as long as each
    // other key has its case above.
    default: return std::to_string(s.ColumnWidths[key - kKeyColumnWidth0]);
  }
}

// Fields whose keys are missing or empty keep their values, so the caller fills in the defaults
// beforehand.
void LoadWindowSettings(const IniDocument& ini, WindowSettings& settings) {
  ReadSettings(ini, [&settings](size_t key, const std::string& value) { ApplySettingsValue(settings, key, value); });
}

void LoadWindowSettings(const std::string& file, WindowSettings& settings) {
  ReadSettingsFile(file,
                   [&settings](size_t key, const std::string& value) { ApplySettingsValue(settings, key, value); });
}

// Changes the document in memory; the caller still has to write its Text() to the file.
void SaveWindowSettings(IniDocument& ini, const WindowSettings& settings) {
  WriteSettings(ini, [&settings](size_t key) { return SettingsValueText(settings, key); });
}

bool SaveWindowSettings(const std::string& file, const WindowSettings& settings) {
  return WriteSettingsFile(file, [&settings](size_t key) { return SettingsValueText(settings, key); });
}

}  // namespace tenzu
