// The keys of the settings file "tenzu.ini" in the order in which they are
// read and written, the buffer sizes they are read with, the text form of the
// scale value, and where the file lies. No widgets: the window applies and
// collects the values.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "settings/ini_file.h"
#include "util/path_text.h"

namespace tenzu {

enum class SettingsValueKind { Integer, Text, Decimal };

struct SettingsKey {
  const char* Section;
  const char* Key;
  SettingsValueKind Kind;
};

// Positions of the keys in SettingsKeys().
enum SettingsKeyIndex : size_t {
  kKeyWindowLeft,
  kKeyWindowTop,
  kKeyWindowWidth,
  kKeyWindowHeight,
  kKeyDialogLeft,
  kKeyDialogTop,
  kKeyTreeWidth,
  kKeyColumnWidth0,
  kKeyColumnWidth1,
  kKeyColumnWidth2,
  kKeyColumnWidth3,
  kKeyColumnWidth4,
  kKeyColumnWidth5,
  kKeySearchFolder,
  kKeySaveFolder,
  kKeyFileType,
  kKeyReferenceFile,
  kKeyScaleMode,
  kKeyScaleValue,
  kKeyListedFolder,
  kKeyPreviewWidth,
  kKeyFileView,
  kKeySortColumn,
  kKeySortOrder,
  kSettingsKeyCount
};

const std::array<SettingsKey, kSettingsKeyCount>& SettingsKeys();

// Numbers are read into 22 characters, texts into 512 (values are cut to one
// less).
constexpr size_t kIniNumberSize = 22;
constexpr size_t kIniTextSize = 512;

// Reads every key in order from the file's text in memory and calls `apply`
// at once for each key that came back with a non-empty value (texts without
// their quotes).
void ReadSettings(const IniDocument& ini, const std::function<void(size_t key, const std::string& value)>& apply);

// Writes every key in order into the file's text in memory with the value
// `valueOf` gives; texts are put in double quotes so that leading and
// trailing blanks survive. A key that cannot be written (a value holding a
// line break) is passed over and the rest are still written. Sections and
// keys of others are kept as they are.
void WriteSettings(IniDocument& ini, const std::function<std::string(size_t key)>& valueOf);

// The same on a file: read once, and written once as a whole (see
// WriteIniFile). Writing leaves a file that cannot be read as it is and
// returns false, as for a file that cannot be written.
void ReadSettingsFile(const std::string& file, const std::function<void(size_t key, const std::string& value)>& apply);
bool WriteSettingsFile(const std::string& file, const std::function<std::string(size_t key)>& valueOf);

// The shortest general decimal text of a double with up to 15 significant
// digits and "." as decimal point: 1 gives "1", 2.5 gives "2.5", values below
// 0.00001 and from 1E15 on take exponent form ("1E-7", "1.5E20").
std::string ScaleValueText(double value);

// True when the name's extension (from its last ".") is ".JWW" in any letter case.
bool HasJwwExtension(const std::string& name);

// Where the settings are read from and written to.
struct SettingsFileLocation {
  std::string ReadPath;
  std::string WritePath;
};

// "tenzu.ini" beside the executable when its folder can be written. An
// installed program's folder usually cannot: then the file in the user's
// configuration folder is written, and read when it exists; before it exists
// the file beside the executable is read when there is one.
SettingsFileLocation ResolveIniLocation(const std::string& programFolder, bool programFolderWritable,
                                        const std::string& userFolder);

}  // namespace tenzu
