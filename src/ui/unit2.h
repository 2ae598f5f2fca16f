// The conversion settings dialog "変換設定": the reference JWW file, the scale
// mode and the fixed scale value. It copies the shared settings into its
// controls when shown and back only when the user confirms.
#pragma once

#include <QDialog>

#include "convert/convert_settings.h"
#include "ui/seam.h"
#include "ui/settingsfields.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tenzu {

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  TForm2(TUiSeam& seam, ConvertSettings& settings, QWidget* parent = nullptr);

  // The item index of the radio group, -1 when no item is checked.
  int ItemIndex() const;

  void setVisible(bool visible) override;

 private slots:
  void FormShow();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();

 private:
  void SetItemIndex(int index);

  // Controls in tab order, then the labels.
  QPushButton* Button1 = nullptr;  // "参照"
  QPushButton* Button2 = nullptr;  // "クリア"
  QLineEdit* Edit1 = nullptr;      // the reference file
  QGroupBox* RadioGroup1 = nullptr;
  QRadioButton* RadioItems[3] = {};
  QLineEdit* Edit2 = nullptr;      // the N of 1/N
  QPushButton* Button3 = nullptr;  // OK
  QPushButton* Button4 = nullptr;  // Cancel
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;

  TUiSeam& seam_;
  ConvertSettings& settings_;
  QButtonGroup* radioButtons_ = nullptr;
};

}  // namespace tenzu
