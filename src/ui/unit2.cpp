/*
 * Lays out the settings dialog at fixed pixel positions and moves values between its controls and
 * the settings object it holds by reference, which must therefore outlive it. Each opening refills
 * the controls through FormShow, so edits left from a cancelled round are gone. Picking or
 * clearing the reference file changes only the text in Edit1. Button3Click converts the fields
 * together and stores them only when FieldsToSettings gives a result.
 */
#include "ui/unit2.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/settingsfields.h"
#include "ui/uifonts.h"

namespace tenzu {

// CustomizeWindowHint drops the default set of title-bar buttons, so just the hints listed apply;
// there is no maximize button, in keeping with the fixed size.
TForm2::TForm2(TUiSeam& seam, ConvertSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      seam_(seam),
      settings_(settings) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("変換設定"));
  // Set before the controls are made: they inherit this font, and adjustSize() measures the labels
  // with it.
  setFont(DialogFont(font()));
  setFixedSize(431, 202);
  setModal(true);

  auto button = [this](const char* name, const QString& text, QRect place) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    // Buttons in a QDialog are auto-default, so Enter would press whichever has the focus. With
    // that off, Enter goes to Button3, the default set below.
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

  Button1 = button("Button1", QStringLiteral("参照"), QRect(152, 4, 41, 25));
  Button2 = button("Button2", QStringLiteral("クリア"), QRect(216, 4, 57, 25));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(8, 32, 417, 21);
  Edit1->setReadOnly(true);

  RadioGroup1 = new QGroupBox(QStringLiteral("縮尺"), this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setGeometry(8, 96, 161, 81);
  // An etched frame with the caption set into its top edge, as a radio group
  // is drawn; the plain group box of some styles shows no frame at all.
  RadioGroup1->setStyleSheet(QStringLiteral(
      "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
      "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));
  radioButtons_ = new QButtonGroup(this);
  const QString items[3] = {QStringLiteral("固定値　1/"), QStringLiteral("JWS内の設定を利用"),
                            QStringLiteral("参照JWWを利用")};
  // Three items spread evenly below the caption, as a radio group places them.
  const int caption = 16, rowHeight = (81 - caption - 4) / 3;
  // rowHeight is (81 - 16 - 4) / 3 = 20, so the items start at 16, 36 and 56 and end at 76, inside
  // the frame's 81.
  for (int i = 0; i < 3; ++i) {
    RadioItems[i] = new QRadioButton(items[i], RadioGroup1);
    RadioItems[i]->setObjectName(QStringLiteral("RadioItem%1").arg(i));
    RadioItems[i]->setGeometry(8, caption + i * rowHeight, 151, rowHeight);
    // The id equals the item's index, which is what lets ItemIndex() return checkedId() directly.
    // Without an id Qt would hand out negative ones.
    radioButtons_->addButton(RadioItems[i], i);
  }

  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  // In the dialog's coordinates the first radio item spans x 16 to 167 and y 112 to 132, so this
  // box lies over its right part.
  Edit2->setGeometry(104, 110, 57, 21);
  Edit2->setMaxLength(6);
  Edit2->setAttribute(Qt::WA_InputMethodEnabled, false);  // numbers only: no input method
  Edit2->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
  Edit2->raise();  // sits on the radio group beside its first item

  Button3 = button("Button3", QStringLiteral("ＯＫ (&Y)"), QRect(184, 112, 105, 25));
  Button3->setDefault(true);
  Button4 = button("Button4", QStringLiteral("キャンセル (&N)"), QRect(304, 112, 121, 25));

  Label1 = label("Label1", QStringLiteral("参照JWW形式ファイル："), QPoint(8, 8));
  Label3 = label("Label3", QStringLiteral("(用紙A0 JWW初期状態)"), QPoint(280, 8));
  Label2 = label("Label2", QStringLiteral("変換する際にヘッダ情報を利用するJWWファイルを指定して下さい。"), QPoint(8, 64));
  Label4 = label("Label4", QStringLiteral("※用紙サイズ、文字設定、線色・線種等の設定に要注意"), QPoint(8, 80));
  Label5 = label("Label5", QStringLiteral("←※参照JWWクリア時は 1/1 "), QPoint(176, 160));
  Label6 = label("Label6", QStringLiteral("各座標は図寸ですが縮尺を変えても座標等は変更せずそのままです"), QPoint(8, 184));

  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Edit1);
  setTabOrder(Edit1, RadioItems[0]);
  setTabOrder(RadioItems[0], RadioItems[1]);
  setTabOrder(RadioItems[1], RadioItems[2]);
  setTabOrder(RadioItems[2], Edit2);
  setTabOrder(Edit2, Button3);
  setTabOrder(Button3, Button4);

  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
}

int TForm2::ItemIndex() const { return radioButtons_->checkedId(); }

void TForm2::SetItemIndex(int index) {
  if (index >= 0 && index < 3) {
    RadioItems[index]->setChecked(true);
    return;
  }
  // No item checked: a button group only lets go of its check when it is not exclusive.
  radioButtons_->setExclusive(false);
  for (QRadioButton* item : RadioItems) item->setChecked(false);
  // Exclusive again at once, so the next click leaves a single item checked.
  radioButtons_->setExclusive(true);
}

// Both show() and exec() come through here. Testing isVisible() keeps a repeated show() of the
// open dialog from overwriting what the user has typed.
void TForm2::setVisible(bool visible) {
  // The controls are filled before the dialog appears.
  if (visible && !isVisible()) FormShow();
  QDialog::setVisible(visible);
}

void TForm2::FormShow() {
  const TSettingsFields fields = SettingsToFields(settings_);
  Edit1->setText(fields.ReferenceFile);
  SetItemIndex(fields.ItemIndex);
  Edit2->setText(fields.ScaleText);
}

void TForm2::Button1Click() {
  const QString chosen = seam_.ChooseOpenFile(this, QStringLiteral("参照JWW形式ファイルの指定"),
                                              ReferencePickerStart(Edit1->text(), settings_),
                                              QStringLiteral("JWW形式ファイル(*.jww)"));
  // A choice that fails the test leaves the old text in place.
  if (IsReferenceFileChoice(chosen)) Edit1->setText(chosen);
}

void TForm2::Button2Click() { Edit1->clear(); }

void TForm2::Button3Click() {
  const TSettingsFromFields result = FieldsToSettings({Edit1->text(), ItemIndex(), Edit2->text()}, settings_);
  if (!result.Settings) {
    seam_.Beep();
    seam_.MessageBox(this, TMsgSymbol::Error, TMsgButtons::Ok, result.Refusal);
    // After a refusal the dialog stays open with settings_ unchanged and the scale text selected
    // for retyping.
    Edit2->setFocus();
    Edit2->selectAll();
    return;
  }
  // Stored before accept(), so the caller finds the new values when exec() returns.
  settings_ = *result.Settings;
  accept();
}

void TForm2::Button4Click() { reject(); }

}  // namespace tenzu
