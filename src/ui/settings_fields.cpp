/*
 * Converts the conversion settings to the dialog's widget values and back. The validator and
 * FieldsToSettings both parse the scale with ScaleValueFromText, so a text shown as acceptable
 * while typing is also taken on confirming. Paths become text through PathText and return through
 * PathBytes.
 */
#include "ui/settings_fields.h"

#include "ui/path_names.h"

#include <QFile>

#include "settings/settings_file.h"
#include "util/path_text.h"

namespace tenzu {

QValidator::State ScaleTextValidator::validate(QString& text, int&) const {
  int digits = 0, points = 0;
  for (const QChar c : text) {
    if (c == QLatin1Char('.')) {
      if (++points > 1) return Invalid;
    } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      ++digits;
    } else {
      return Invalid;
    }
  }
  // An empty text or a lone "." ends here, so ".5" can be typed from its first key.
  if (digits == 0) return Intermediate;
  const double value = text.toDouble();
  if (value > kMaxScaleValue) return Invalid;
  double checked = 0;
  return ScaleValueFromText(text.toStdString(), checked) ? Acceptable : Intermediate;
}

SettingsFields SettingsToFields(const ConvertSettings& settings) {
  SettingsFields fields;
  fields.ReferenceFile = PathText(settings.ReferenceFile);
  // Modes 0 to 2 have an item; a stored 3, say, becomes -1 and checks none.
  fields.ScaleModeIndex = settings.ScaleMode >= 0 && settings.ScaleMode < 3 ? settings.ScaleMode : -1;
  fields.ScaleText = QString::fromStdString(ScaleValueText(settings.ScaleValue));
  return fields;
}

SettingsFromFields FieldsToSettings(const SettingsFields& fields, const ConvertSettings& current) {
  // A fixed value that is no number, or lies outside the range, is refused
  // by name: taken as 1.0 it would change every converted drawing unseen.
  double value = current.ScaleValue;
  // A refusal returns before anything is copied, so a changed reference file or mode is not
  // applied either.
  if (!ScaleValueFromText(fields.ScaleText.toStdString(), value))
    return {std::nullopt, ScaleValueRefusalText(fields.ScaleText)};
  ConvertSettings settings = current;
  settings.ReferenceFile = PathBytes(fields.ReferenceFile);
  // The index may be -1 when no item is checked, so it is not stored directly.
  settings.ScaleMode = CheckedScaleMode(fields.ScaleModeIndex);
  settings.ScaleValue = value;
  return {settings, QString()};
}

QString ScaleValueRefusalText(const QString& text) {
  return QStringLiteral("縮尺の固定値「") + text +
         QStringLiteral("」は正しい値ではありません。\n0 より大きく 999999 以下の数値を入力して下さい。");
}

QString ReferencePickerStart(const QString& referenceField, const QString& homeFolder) {
  return referenceField.isEmpty() ? homeFolder : PathText(FolderOf(PathBytes(referenceField)));
}

bool IsReferenceFileChoice(const QString& chosen) { return !chosen.isEmpty() && HasJwwExtension(PathBytes(chosen)); }

}  // namespace tenzu
