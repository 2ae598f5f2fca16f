/*
 * Moves settings between an INI document and a caller that knows them by their position in one key
 * table. Reading walks the table and hands each value found to a callback; writing walks it again
 * and asks a callback for each value. The file versions wrap the same walks in one load and, for
 * writing, one replacement of the file. The scale's number format and the choice of the file's
 * path complete it.
 */
#include "settings/settings_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "convert/batch_plan.h"
#include "io/path_info.h"
#include "settings/ini_file.h"

namespace tenzu {

const std::array<SettingsKey, kSettingsKeyCount>& SettingsKeys() {
  using K = SettingsValueKind;
  // The rows must stand in the order of SettingsKeyIndex, since callers switch on the position:
  // row 6, F1P1, is kKeyTreeWidth and row 20, PREV, is kKeyPreviewWidth. A row too few still
  // compiles and leaves null names at the end.
  static const std::array<SettingsKey, kSettingsKeyCount> keys{{
      {"Form", "F1_X", K::Integer}, {"Form", "F1_Y", K::Integer}, {"Form", "F1_W", K::Integer},
      {"Form", "F1_H", K::Integer}, {"Form", "F2_X", K::Integer}, {"Form", "F2_Y", K::Integer},
      {"Comp", "F1P1", K::Integer}, {"Comp", "F1S0", K::Integer}, {"Comp", "F1S1", K::Integer},
      {"Comp", "F1S2", K::Integer}, {"Comp", "F1S3", K::Integer}, {"Comp", "F1S4", K::Integer},
      {"Comp", "F1S5", K::Integer}, {"Set", "FLD1", K::Text},     {"Set", "FLD2", K::Text},
      {"Set", "FTYP", K::Integer},  {"JWW", "FILE", K::Text},     {"JWW", "SCAL", K::Integer},
      {"JWW", "SCAV", K::Decimal},  {"Set", "LAST", K::Text},     {"Comp", "PREV", K::Integer},
      {"Set", "VIEW", K::Integer},  {"Set", "SORT", K::Integer},  {"Set", "SORD", K::Integer},
  }};
  return keys;
}

void ReadSettings(const IniDocument& ini, const std::function<void(size_t key, const std::string& value)>& apply) {
  const auto& keys = SettingsKeys();
  for (size_t k = 0; k < keys.size(); ++k) {
    const size_t size = keys[k].Kind == SettingsValueKind::Text ? kIniTextSize : kIniNumberSize;
    std::string value;
    // A missing or empty key makes no call, so the receiver keeps what it held before.
    if (ini.Read(keys[k].Section, keys[k].Key, value, size)) apply(k, value);
  }
}

void WriteSettings(IniDocument& ini, const std::function<std::string(size_t key)>& valueOf) {
  const auto& keys = SettingsKeys();
  for (size_t k = 0; k < keys.size(); ++k) {
    std::string value = valueOf(k);
    if (keys[k].Kind == SettingsValueKind::Text) {
      // Read takes off one outer pair, so a value with quotes of its own comes back whole.
      value.insert(value.begin(), '"');
      value += '"';
    }
    ini.Write(keys[k].Section, keys[k].Key, value);
  }
}

void ReadSettingsFile(const std::string& file, const std::function<void(size_t key, const std::string& value)>& apply) {
  std::string content;
  if (!ReadIniFile(file, content)) return;
  ReadSettings(IniDocument(std::move(content)), apply);
}

bool WriteSettingsFile(const std::string& file, const std::function<std::string(size_t key)>& valueOf) {
  std::string content;
  // The present text is the base of the new one, which keeps keys outside the table; a missing
  // file gives an empty base.
  if (!ReadIniFile(file, content)) return false;
  IniDocument ini(std::move(content));
  WriteSettings(ini, valueOf);
  return WriteIniFile(file, ini.Text());
}

std::string ScaleValueText(double value) {
  if (!std::isfinite(value) || value == 0) return "0";
  // 15 significant digits: d.dddddddddddddde±x.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  const std::string scientific(buffer);
  const size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  // Skips the decimal sign by its position, so a locale's comma does as well as a point. 2.5 is
  // printed as "2.50000000000000e+00" and leaves the digits "25" once the end zeros are dropped.
  std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text;
  // The exponent is the one after rounding: 999999999999999.9 prints as 1.00000000000000e+15 and
  // so becomes "1E15".
  if (std::fabs(value) >= 0.00001 && exponent < 15) {
    if (exponent >= 0) {
      const size_t whole = static_cast<size_t>(exponent) + 1;
      // 1500 has the digits "15" and exponent 3, so two zeros fill its four whole places.
      if (digits.size() < whole) digits.append(whole - digits.size(), '0');
      text = digits.substr(0, whole);
      if (digits.size() > whole) text += "." + digits.substr(whole);
    } else {
      // 0.025 has exponent -2: one zero, then "25".
      text = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    text = digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    text += "E" + std::to_string(exponent);
  }
  return value < 0 ? "-" + text : text;
}

bool HasJwwExtension(const std::string& name) { return UpperExtension(name) == ".JWW"; }

SettingsFileLocation ResolveIniLocation(const std::string& programFolder, bool programFolderWritable,
                                        const std::string& userFolder) {
  const std::string beside = WithTrailingSeparator(programFolder) + "tenzu.ini";
  if (programFolderWritable || userFolder.empty()) return {beside, beside};
  const std::string user = WithTrailingSeparator(userFolder) + "tenzu.ini";
  // Whatever lies at that path counts as existing, even a folder.
  const bool userExists = QueryPath(user).Kind != PathKind::Missing;
  return {userExists ? user : beside, user};
}

}  // namespace tenzu
