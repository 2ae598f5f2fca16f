/*
 * Builds a modal dialog over a ConvertSettings object owned elsewhere and runs the edit from load
 * to commit. The constructor only creates, lays out and connects the controls; their values arrive
 * through setVisible, which calls onShown each time the dialog goes from hidden to visible. While
 * it is open, edits live in the controls alone, and the reference buttons change just the path
 * field. OK passes the three field values through FieldsToSettings, which yields either settings
 * to store or a refusal to show. Cancel closes without touching the shared object.
 */
#include "ui/conversion_settings_dialog.h"

#include <QDir>

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/settings_fields.h"
#include "ui/ui_fonts.h"

namespace tenzu {

// Both references are kept, not copied, so the desktop and the settings must outlive the dialog.
// CustomizeWindowHint switches off the default title bar hints, leaving the ones listed here.
ConversionSettingsDialog::ConversionSettingsDialog(DesktopServices& desktop, ConvertSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      desktop_(desktop),
      settings_(settings) {
  setObjectName(QStringLiteral("ConversionSettingsDialog"));
  setWindowTitle(QStringLiteral("変換設定"));
  // Set before any child exists: the width of the scale field and the gap under the reference
  // field are measured from fonts inherited from the dialog.
  setFont(DialogFont(font()));
  setModal(true);

  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so a focused one would take Enter. With that
    // off, Enter goes to okButton, the default, even while another button has the focus.
    b->setAutoDefault(false);
    return b;
  };
  auto label = [this](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };

  chooseReferenceButton = button("chooseReferenceButton", QStringLiteral("参照"));
  clearReferenceButton = button("clearReferenceButton", QStringLiteral("クリア"));
  referenceFileEdit = new QLineEdit(this);
  referenceFileEdit->setObjectName(QStringLiteral("referenceFileEdit"));
  // The path changes only through the picker, the clear button or a reload on show, never by
  // typing.
  referenceFileEdit->setReadOnly(true);

  scaleModeBox = new QGroupBox(QStringLiteral("縮尺"), this);
  scaleModeBox->setObjectName(QStringLiteral("scaleModeBox"));
  // An etched frame with the caption set into its top edge, as a radio group
  // is drawn; the plain group box of some styles shows no frame at all.
  scaleModeBox->setStyleSheet(
      QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
                     "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));
  scaleModeGroup_ = new QButtonGroup(this);
  const QString items[3] = {QStringLiteral("固定値　1/"), QStringLiteral("JWS内の設定を利用"),
                            QStringLiteral("参照JWWを利用")};
  auto* modes = new QGridLayout(scaleModeBox);
  modes->setVerticalSpacing(2);
  for (int i = 0; i < 3; ++i) {
    scaleModeButtons[i] = new QRadioButton(items[i], scaleModeBox);
    scaleModeButtons[i]->setObjectName(QStringLiteral("scaleMode%1").arg(i));
    // The explicit id makes checkedId() return the item's index directly. Without it Qt hands out
    // negative ids of its own, and ScaleModeIndex would no longer match the array.
    scaleModeGroup_->addButton(scaleModeButtons[i], i);
    // Item 0 spans one column so that the scale field fits in column 1 of its row; items 1 and 2
    // span both columns.
    modes->addWidget(scaleModeButtons[i], i, 0, 1, i == 0 ? 1 : 2);
  }

  // The N of 1/N, beside the first item, six digits wide.
  fixedScaleEdit = new QLineEdit(scaleModeBox);
  fixedScaleEdit->setObjectName(QStringLiteral("fixedScaleEdit"));
  fixedScaleEdit->setMaxLength(6);
  // The validator limits what the user types, not what setText puts in, so onOkClicked still has
  // to handle a refusal.
  fixedScaleEdit->setValidator(new ScaleTextValidator(fixedScaleEdit));
  fixedScaleEdit->setAttribute(Qt::WA_InputMethodEnabled, false);  // numbers only: no input method
  fixedScaleEdit->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
  // Seven zeros plus two average characters leave a margin around six digits: with 7-pixel digits
  // and a 6-pixel average, 7 * 7 + 2 * 6 = 61 pixels.
  fixedScaleEdit->setFixedWidth(fixedScaleEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) +
                                2 * fixedScaleEdit->fontMetrics().averageCharWidth());
  modes->addWidget(fixedScaleEdit, 0, 1);

  okButton = button("okButton", QStringLiteral("ＯＫ (&Y)"));
  okButton->setDefault(true);
  cancelButton = button("cancelButton", QStringLiteral("キャンセル (&N)"));

  referenceLabel = label("referenceLabel", QStringLiteral("参照JWW形式ファイル："));
  paperNoteLabel = label("paperNoteLabel", QStringLiteral("(用紙A0 JWW初期状態)"));
  referenceHintLabel =
      label("referenceHintLabel", QStringLiteral("変換する際にヘッダ情報を利用するJWWファイルを指定して下さい。"));
  referenceWarningLabel =
      label("referenceWarningLabel", QStringLiteral("※用紙サイズ、文字設定、線色・線種等の設定に要注意"));
  clearNoteLabel = label("clearNoteLabel", QStringLiteral("←※参照JWWクリア時は 1/1 "));
  coordinatesNoteLabel =
      label("coordinatesNoteLabel", QStringLiteral("各座標は図寸ですが縮尺を変えても座標等は変更せずそのままです"));

  // Top to bottom: the reference file's row and box with its notes, then the
  // scale group with OK and Cancel at its right and the note about clearing
  // beside its last item, and the note about coordinates at the foot. The
  // dialog takes the size its contents need and keeps it.
  auto* page = new QVBoxLayout(this);
  page->setSizeConstraint(QLayout::SetFixedSize);
  page->setContentsMargins(8, 4, 8, 4);
  page->setSpacing(2);
  auto* referenceRow = new QHBoxLayout;
  referenceRow->addWidget(referenceLabel);
  referenceRow->addWidget(chooseReferenceButton);
  referenceRow->addWidget(clearReferenceButton);
  referenceRow->addWidget(paperNoteLabel);
  referenceRow->addStretch(1);
  page->addLayout(referenceRow);
  page->addWidget(referenceFileEdit);
  page->addSpacing(referenceFileEdit->fontMetrics().height() / 2);
  page->addWidget(referenceHintLabel);
  page->addWidget(referenceWarningLabel);
  auto* scaleRow = new QHBoxLayout;
  scaleRow->addWidget(scaleModeBox);
  auto* beside = new QVBoxLayout;
  auto* answers = new QHBoxLayout;
  answers->addWidget(okButton);
  answers->addWidget(cancelButton);
  beside->addLayout(answers);
  // Takes up the spare height, keeping the buttons at the top and pushing the note down to the
  // last item.
  beside->addStretch(1);
  beside->addWidget(clearNoteLabel);
  // The note ends level with the group's last item, above the group's frame.
  beside->addSpacing(modes->contentsMargins().bottom());
  scaleRow->addLayout(beside, 1);
  page->addLayout(scaleRow);
  page->addWidget(coordinatesNoteLabel);

  // Each call places its second widget right after its first, so the chain has to run front to
  // back. Without it the order would follow creation, which differs from this one.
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

// An index of 0 to 2 checks that item, and the exclusive group unchecks the others. Any other
// value, such as -1 or 3, leaves no item checked, and ScaleModeIndex then returns -1.
void ConversionSettingsDialog::SetScaleModeIndex(int index) {
  if (index >= 0 && index < 3) {
    scaleModeButtons[index]->setChecked(true);
    return;
  }
  // No item checked: a button group only lets go of its check when it is not exclusive.
  scaleModeGroup_->setExclusive(false);
  for (QRadioButton* item : scaleModeButtons) item->setChecked(false);
  // Exclusivity returns only after the loop; restored earlier, the group would refuse to uncheck
  // its checked item.
  scaleModeGroup_->setExclusive(true);
}

// show() and exec() both pass through here, so either one loads the fields. Showing a dialog that
// is already visible skips the load and keeps the user's edits, while reopening a hidden one
// discards what was left from a cancelled session.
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
  // A result that IsReferenceFileChoice turns down leaves the earlier path in the field.
  if (IsReferenceFileChoice(chosen)) referenceFileEdit->setText(chosen);
}

void ConversionSettingsDialog::onClearReferenceClicked() { referenceFileEdit->clear(); }

void ConversionSettingsDialog::onOkClicked() {
  const SettingsFromFields result =
      FieldsToSettings({referenceFileEdit->text(), ScaleModeIndex(), fixedScaleEdit->text()}, settings_);
  // On refusal the shared settings stay as they were and the dialog stays open. Focus moves after
  // the message box has closed, with the scale text selected so that typing replaces it.
  if (!result.Settings) {
    desktop_.SignalRefused();
    desktop_.Tell(this, Severity::Warning, result.Refusal);
    fixedScaleEdit->setFocus();
    fixedScaleEdit->selectAll();
    return;
  }
  // Stored before accept(), so code that resumes when exec() returns, or reacts to the accepted
  // signal, already sees the new values.
  settings_ = *result.Settings;
  accept();
}

// Esc and the title bar's close button also end in reject(), so they discard the edits just as
// this button does.
void ConversionSettingsDialog::onCancelClicked() { reject(); }

}  // namespace tenzu
