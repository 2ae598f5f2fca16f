#include "ui/conversion_settings_dialog.h"

#include <QDir>

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/settings_fields.h"
#include "ui/ui_fonts.h"

namespace tenzu {

ConversionSettingsDialog::ConversionSettingsDialog(DesktopServices& desktop, ConvertSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      desktop_(desktop),
      settings_(settings) {
  setObjectName(QStringLiteral("ConversionSettingsDialog"));
  setWindowTitle(QStringLiteral("変換設定"));
  setFont(DialogFont(font()));
  setFixedSize(431, 202);
  setModal(true);

  auto button = [this](const char* name, const QString& text, QRect place) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
  };
  auto label = [this](const char* name, const QString& text, QPoint place) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    l->move(place);
    l->adjustSize();
    return l;
  };

  chooseReferenceButton = button("chooseReferenceButton", QStringLiteral("参照"), QRect(152, 4, 41, 25));
  clearReferenceButton = button("clearReferenceButton", QStringLiteral("クリア"), QRect(216, 4, 57, 25));
  referenceFileEdit = new QLineEdit(this);
  referenceFileEdit->setObjectName(QStringLiteral("referenceFileEdit"));
  referenceFileEdit->setGeometry(8, 32, 417, 21);
  referenceFileEdit->setReadOnly(true);

  scaleModeBox = new QGroupBox(QStringLiteral("縮尺"), this);
  scaleModeBox->setObjectName(QStringLiteral("scaleModeBox"));
  scaleModeBox->setGeometry(8, 96, 161, 81);
  // An etched frame with the caption set into its top edge, as a radio group
  // is drawn; the plain group box of some styles shows no frame at all.
  scaleModeBox->setStyleSheet(QStringLiteral(
      "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
      "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));
  scaleModeGroup_ = new QButtonGroup(this);
  const QString items[3] = {QStringLiteral("固定値　1/"), QStringLiteral("JWS内の設定を利用"),
                            QStringLiteral("参照JWWを利用")};
  // Three items spread evenly below the caption, as a radio group places them.
  const int caption = 16, rowHeight = (81 - caption - 4) / 3;
  for (int i = 0; i < 3; ++i) {
    scaleModeButtons[i] = new QRadioButton(items[i], scaleModeBox);
    scaleModeButtons[i]->setObjectName(QStringLiteral("scaleMode%1").arg(i));
    scaleModeButtons[i]->setGeometry(8, caption + i * rowHeight, 151, rowHeight);
    scaleModeGroup_->addButton(scaleModeButtons[i], i);
  }

  fixedScaleEdit = new QLineEdit(this);
  fixedScaleEdit->setObjectName(QStringLiteral("fixedScaleEdit"));
  fixedScaleEdit->setGeometry(104, 110, 57, 21);
  fixedScaleEdit->setMaxLength(6);
  fixedScaleEdit->setValidator(new ScaleTextValidator(fixedScaleEdit));
  fixedScaleEdit->setAttribute(Qt::WA_InputMethodEnabled, false);  // numbers only: no input method
  fixedScaleEdit->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
  fixedScaleEdit->raise();  // sits on the radio group beside its first item

  okButton = button("okButton", QStringLiteral("ＯＫ (&Y)"), QRect(184, 112, 105, 25));
  okButton->setDefault(true);
  cancelButton = button("cancelButton", QStringLiteral("キャンセル (&N)"), QRect(304, 112, 121, 25));

  referenceLabel = label("referenceLabel", QStringLiteral("参照JWW形式ファイル："), QPoint(8, 8));
  paperNoteLabel = label("paperNoteLabel", QStringLiteral("(用紙A0 JWW初期状態)"), QPoint(280, 8));
  referenceHintLabel = label("referenceHintLabel", QStringLiteral("変換する際にヘッダ情報を利用するJWWファイルを指定して下さい。"), QPoint(8, 64));
  referenceWarningLabel = label("referenceWarningLabel", QStringLiteral("※用紙サイズ、文字設定、線色・線種等の設定に要注意"), QPoint(8, 80));
  clearNoteLabel = label("clearNoteLabel", QStringLiteral("←※参照JWWクリア時は 1/1 "), QPoint(176, 160));
  coordinatesNoteLabel = label("coordinatesNoteLabel", QStringLiteral("各座標は図寸ですが縮尺を変えても座標等は変更せずそのままです"), QPoint(8, 184));

  setTabOrder(chooseReferenceButton, clearReferenceButton);
  setTabOrder(clearReferenceButton, referenceFileEdit);
  setTabOrder(referenceFileEdit, scaleModeButtons[0]);
  setTabOrder(scaleModeButtons[0], scaleModeButtons[1]);
  setTabOrder(scaleModeButtons[1], scaleModeButtons[2]);
  setTabOrder(scaleModeButtons[2], fixedScaleEdit);
  setTabOrder(fixedScaleEdit, okButton);
  setTabOrder(okButton, cancelButton);

  connect(chooseReferenceButton, &QPushButton::clicked, this, &ConversionSettingsDialog::onChooseReferenceClicked);
  connect(clearReferenceButton, &QPushButton::clicked, this, &ConversionSettingsDialog::onClearReferenceClicked);
  connect(okButton, &QPushButton::clicked, this, &ConversionSettingsDialog::onOkClicked);
  connect(cancelButton, &QPushButton::clicked, this, &ConversionSettingsDialog::onCancelClicked);
}

int ConversionSettingsDialog::ScaleModeIndex() const { return scaleModeGroup_->checkedId(); }

void ConversionSettingsDialog::SetScaleModeIndex(int index) {
  if (index >= 0 && index < 3) {
    scaleModeButtons[index]->setChecked(true);
    return;
  }
  // No item checked: a button group only lets go of its check when it is not exclusive.
  scaleModeGroup_->setExclusive(false);
  for (QRadioButton* item : scaleModeButtons) item->setChecked(false);
  scaleModeGroup_->setExclusive(true);
}

void ConversionSettingsDialog::setVisible(bool visible) {
  // The controls are filled before the dialog appears.
  if (visible && !isVisible()) onShown();
  QDialog::setVisible(visible);
}

void ConversionSettingsDialog::onShown() {
  const SettingsFields fields = SettingsToFields(settings_);
  referenceFileEdit->setText(fields.ReferenceFile);
  SetScaleModeIndex(fields.ScaleModeIndex);
  fixedScaleEdit->setText(fields.ScaleText);
}

void ConversionSettingsDialog::onChooseReferenceClicked() {
  const QString chosen = desktop_.ChooseOpenFile(this, QStringLiteral("参照JWW形式ファイルの指定"),
                                              ReferencePickerStart(referenceFileEdit->text(), QDir::homePath()),
                                              QStringLiteral("JWW形式ファイル(*.jww)"));
  if (IsReferenceFileChoice(chosen)) referenceFileEdit->setText(chosen);
}

void ConversionSettingsDialog::onClearReferenceClicked() { referenceFileEdit->clear(); }

void ConversionSettingsDialog::onOkClicked() {
  const SettingsFromFields result = FieldsToSettings({referenceFileEdit->text(), ScaleModeIndex(), fixedScaleEdit->text()}, settings_);
  if (!result.Settings) {
    desktop_.Beep();
    desktop_.MessageBox(this, MessageIcon::Warning, MessageButtons::Ok, result.Refusal);
    fixedScaleEdit->setFocus();
    fixedScaleEdit->selectAll();
    return;
  }
  settings_ = *result.Settings;
  accept();
}

void ConversionSettingsDialog::onCancelClicked() { reject(); }

}  // namespace tenzu
