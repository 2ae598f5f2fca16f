// The conversion settings dialog "変換設定": the reference JWW file, the scale
// mode and the fixed scale value. It copies the shared settings into its
// controls when shown and back only when the user confirms.
#pragma once

#include <QDialog>

#include "convert/convert_settings.h"
#include "ui/desktop_services.h"
#include "ui/settings_fields.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tenzu {

class ConversionSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  ConversionSettingsDialog(DesktopServices& desktop, ConvertSettings& settings, QWidget* parent = nullptr);

  // The item index of the radio group, -1 when no item is checked.
  int ScaleModeIndex() const;

  void setVisible(bool visible) override;

 private slots:
  void onShown();
  void onChooseReferenceClicked();
  void onClearReferenceClicked();
  void onOkClicked();
  void onCancelClicked();

 private:
  void SetScaleModeIndex(int index);

  // Controls in tab order, then the labels.
  QPushButton* chooseReferenceButton = nullptr;  // "参照"
  QPushButton* clearReferenceButton = nullptr;   // "クリア"
  QLineEdit* referenceFileEdit = nullptr;        // the reference file
  QGroupBox* scaleModeBox = nullptr;
  QRadioButton* scaleModeButtons[3] = {};
  QLineEdit* fixedScaleEdit = nullptr;  // the N of 1/N
  QPushButton* okButton = nullptr;      // OK
  QPushButton* cancelButton = nullptr;  // Cancel
  QLabel* referenceLabel = nullptr;
  QLabel* paperNoteLabel = nullptr;
  QLabel* referenceHintLabel = nullptr;
  QLabel* referenceWarningLabel = nullptr;
  QLabel* clearNoteLabel = nullptr;
  QLabel* coordinatesNoteLabel = nullptr;

  DesktopServices& desktop_;
  ConvertSettings& settings_;
  QButtonGroup* scaleModeGroup_ = nullptr;
};

}  // namespace tenzu
