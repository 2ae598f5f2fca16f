// What the main window keeps in the settings file: its place and size, the
// settings dialog's place, the pane and column widths, the folders, the file
// type, the folder listed last, the file view and the conversion settings, as plain values. Loading changes only the
// values whose keys the file holds; saving writes every key (see
// settings_file.h for the keys, their order and their text forms).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "convert/convert_settings.h"
#include "settings/ini_file.h"

namespace tenzu {

// The items of the file type box.
constexpr int kFileTypeCount = 4;

// The file list's columns that sort (name, size, kind, memo, time); the
// last one, the attributes, lists in the file system's order.
constexpr int kSortableColumnCount = 5;

// How the file list shows the files: the detail list or the thumbnail grid.
enum FileView : int { kFileViewDetails = 0, kFileViewThumbnails = 1 };

struct WindowSettings {
  int X = 0, Y = 0, Width = 0, Height = 0;  // the main window's outer place and size
  int DialogX = 0, DialogY = 0;             // the settings dialog's place
  // The left pane's width; when loaded, only when the file holds it.
  std::optional<int> LeftPane;
  std::array<int, 6> ColumnWidths{};  // the file list's columns
  // The preview pane's width, 0 when it is hidden; when loaded, only when
  // the file holds it.
  std::optional<int> PreviewWidth;
  std::string SearchFolder, SaveFolder;  // bytes
  std::string ListedFolder;              // the folder whose files were listed last (bytes)
  int FileType = 0;                      // the file type box's item, -1 for none
  int View = kFileViewDetails;           // a FileView; others are read as the details
  // The file list's sort: the column, -1 for the file system's order (a
  // number past the sortable columns is read as -1), and its direction.
  int SortColumn = -1;
  bool SortDescending = false;
  ConvertSettings Convert;  // reference file, scale mode and value
  // The texts the file held for the scale mode and value, empty when it held none.
  std::string ScaleModeText, ScaleValueText;
};

// Applies one key's value as read (a non-empty text).
void ApplySettingsValue(WindowSettings& settings, size_t key, const std::string& value);

// The text written for one key.
std::string SettingsValueText(const WindowSettings& settings, size_t key);

// Reads the settings file's text into `settings`; keys it does not hold keep
// their values.
void LoadWindowSettings(const IniDocument& ini, WindowSettings& settings);
void LoadWindowSettings(const std::string& file, WindowSettings& settings);

// Writes every key into the settings file's text, or into the file (its
// folder must exist); false when the file could not be read or written.
void SaveWindowSettings(IniDocument& ini, const WindowSettings& settings);
bool SaveWindowSettings(const std::string& file, const WindowSettings& settings);

}  // namespace tenzu
