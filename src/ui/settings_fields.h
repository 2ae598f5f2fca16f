// The conversion settings as the settings dialog shows them, and back: the
// dialog only copies these values into its widgets and out of them.
#pragma once

#include <QString>
#include <QValidator>
#include <optional>

#include "convert/convert_settings.h"

namespace tenzu {

// The dialog's widget values.
struct SettingsFields {
  QString ReferenceFile;    // the reference file field; empty for none
  int ScaleModeIndex = -1;  // the checked scale item, -1 when none is checked
  QString ScaleText;        // the N of the fixed scale 1/N

  bool operator==(const SettingsFields&) const = default;
};

// The values the dialog shows for `settings`.
SettingsFields SettingsToFields(const ConvertSettings& settings);

// What confirming the dialog gives: the settings with the fields applied, or,
// when the fixed scale text is no valid value, no settings and the refusal
// that names the text. Everything else in `current` is kept.
struct SettingsFromFields {
  std::optional<ConvertSettings> Settings;
  QString Refusal;
};
SettingsFromFields FieldsToSettings(const SettingsFields& fields, const ConvertSettings& current);

// The message that refuses a fixed scale value, naming the text as typed.
QString ScaleValueRefusalText(const QString& text);

// Checks the fixed scale as it is typed: digits with at most one ".", a
// number greater than 0 and at most 999999. An empty text, "0" or "0." may
// still become such a number and are let through unfinished; any other
// character, and a number above the range, are refused at the key press.
class ScaleTextValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& text, int& position) const override;
};

// The folder the reference file picker opens in: the folder of the file in
// the field, else the user's home folder.
QString ReferencePickerStart(const QString& referenceField, const QString& homeFolder);

// Whether a picked file may go into the reference field: JWW files only.
bool IsReferenceFileChoice(const QString& chosen);

}  // namespace tenzu
