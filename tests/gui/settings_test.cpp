// The conversion settings dialog and the settings file of the main window, on
// the off-screen platform with a scripted desktop and a settings file in a
// scratch folder.
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "convert/convert.h"
#include "formats/jww.h"
#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "settings/settings_file.h"
#include "support/jws_writer.h"
#include "support/scratchdir.h"
#include "ui/conversion_settings_dialog.h"
#include "ui/file_columns.h"
#include "ui/main_window.h"
#include "ui/main_window_widgets.h"
#include "ui/ui_fonts.h"
#include "util/numbers.h"

using namespace tenzu;
using tenzu::testing::Choose;
using tenzu::testing::Click;
using tenzu::testing::FakeDesktop;
using tenzu::testing::Part;
using tenzu::testing::ReadText;
using tenzu::testing::ScratchDir;

namespace {

// Decodes bytes the way Qt decodes file names, so that paths kept as std::string can be compared
// with widget texts. The helpers below use it for whole settings files as well.
QString Q(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

// Records the window's size at the moment it first becomes visible.
class ShowWatch : public QObject {
 public:
  QSize sizeAtShow;
  QPoint posAtShow;
  // The size and the position mean something only once this is true, so a test checks it before
  // reading them.
  bool seen = false;
  // An event filter sees the event before the widget itself does, so the values are those the
  // window had before its own show handling could change them. Later show events leave the record
  // as it is.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !seen) {
      seen = true;
      // The cast is unchecked: the filter may be installed on widgets only.
      auto* w = static_cast<QWidget*>(watched);
      sizeAtShow = w->size();
      posAtShow = w->pos();
    }
    // False passes the event on; true would keep the show event from the window.
    return false;
  }
};

// The keys of a settings file in file order, as "section/key".
QStringList KeysInOrder(const std::string& text) {
  QStringList keys;
  QString section;
  // Splitting at LF leaves a CR at the end of CR LF lines, which trimmed() removes before the
  // brackets and keys are looked at.
  for (const QString& line : Q(text).split('\n')) {
    const QString t = line.trimmed();
    // For "[Form]" the closing bracket is at index 5, so four characters from index 1 give "Form".
    // A key line is cut at its first '=', so a value may hold more of them.
    if (t.startsWith('['))
      section = t.mid(1, t.indexOf(']') - 1);
    else if (t.contains('='))
      keys << section + "/" + t.left(t.indexOf('='));
  }
  return keys;
}

// True when the text holds the line (CR LF or LF endings).
bool HasLine(const std::string& text, const std::string& line) {
  // Each line is taken by value because chop() changes it. Only the CR goes, not other blanks, and
  // the whole line must match: "SCAL=1" is not found in "SCAL=10".
  for (QString l : Q(text).split('\n')) {
    if (l.endsWith('\r')) l.chop(1);
    if (l == Q(line)) return true;
  }
  return false;
}

}  // namespace

// Each test sets up a scripted desktop and then a window on it. The desktop is declared first
// because the window goes on using it: tests change its answers and its settings path while the
// window lives, and it must outlive the window. The settings file is read as the window opens and
// written when it closes, so checks of the saved text come after close(). Between tests only the
// scratch folder and the figure file are shared.
class SettingsTest : public QObject {
  Q_OBJECT

  ScratchDir dir_;
  std::string jwsFile_;  // a figure file whose layer groups carry the scale 30

  // Gives a path in the scratch folder without creating the file, which the tests of a missing
  // settings file rely on.
  std::string Ini(const char* name) const { return dir_.File(name); }

  // The reference file picked in the shown dialog and confirmed.
  static void PickReference(ConversionSettingsDialog& f, FakeDesktop& desktop, const char* file) {
    f.show();
    desktop.fileAnswer = QString::fromUtf8(file);
    Part<QPushButton>(f, "chooseReferenceButton")->click();
    Part<QPushButton>(f, "okButton")->click();
    // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(!f.isVisible());
  }

  // The layer-group scales of `jwsFile_` converted with the window's settings.
  std::vector<double> ConvertedScales(const ConvertSettings& settings) {
    // The figure goes through a real file and is read back, so the scales returned are those
    // stored in the written JWW and not values left in memory.
    const std::string target = dir_.File("scaled.jww");
    JwsDocument jws;
    JwwDocument jww;
    // Failures give an empty list. The callers expect 16 entries, so a failed conversion shows up
    // as a failed comparison.
    if (ConvertJwsToJww(jwsFile_, target, settings, jws, jww).Result != ConvertResult::Converted) return {};
    JwwDocument read;
    if (!ReadJwwHeaderFile(target, read)) return {};
    std::vector<double> scales;
    for (const LayerGroupEntry& g : read.LayerGroups) scales.push_back(g.Scale);
    return scales;
  }

 private slots:
  // Qt Test runs this once before the other slots. All 16 layer groups get the scale 30, which is
  // neither the default 1 nor the 100 a test sets, so a result shows whether the file's own scale
  // was kept or replaced.
  void initTestCase() {
    JwsDocument d;
    d.Signature = "JwsData";
    d.Version = 420;
    d.LayerGroups.resize(16);
    for (auto& g : d.LayerGroups) g.Scale = 30;
    jwsFile_ = dir_.Write("scales.jws", tenzu::testing::WriteJws(d));
  }

  // ---- the dialog ----

  void DialogLayoutAndStartState() {
    FakeDesktop desktop;
    desktop.iniFile = Ini("none.ini");  // no file yet
    MainWindow form(desktop);
    form.show();
    // The dialog is a part of the window and exists before it is first shown, so tests can look it
    // up and even check its position while it is hidden.
    ConversionSettingsDialog& f = *Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog");
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("変換設定"));
    // Sized by its contents, not resizable (window_layout_test: nothing cut off).
    QCOMPARE(f.minimumSize(), f.maximumSize());
    // Start state: no reference file, the second item, scale 1.
    QCOMPARE(Part<QLineEdit>(f, "referenceFileEdit")->text(), QString());
    QVERIFY(Part<QLineEdit>(f, "referenceFileEdit")->isReadOnly());
    QCOMPARE(f.ScaleModeIndex(), 1);
    QCOMPARE(Part<QLineEdit>(f, "fixedScaleEdit")->text(), QStringLiteral("1"));
    // Six characters are just enough for 999999, the largest scale accepted.
    QCOMPARE(Part<QLineEdit>(f, "fixedScaleEdit")->maxLength(), 6);
    QVERIFY(!Part<QLineEdit>(f, "fixedScaleEdit")->testAttribute(Qt::WA_InputMethodEnabled));
    struct Control {
      QWidget* w;
      QString text;
    };
    const std::vector<Control> controls{
        {Part<QPushButton>(f, "chooseReferenceButton"), "参照"},
        {Part<QPushButton>(f, "clearReferenceButton"), "クリア"},
        {Part<QLineEdit>(f, "referenceFileEdit"), ""},
        {Part<QGroupBox>(f, "scaleModeBox"), "縮尺"},
        {Part<QLineEdit>(f, "fixedScaleEdit"), "1"},
        {Part<QPushButton>(f, "okButton"), "ＯＫ (&Y)"},
        {Part<QPushButton>(f, "cancelButton"), "キャンセル (&N)"},
    };
    // The three types are unrelated, so for each control one cast succeeds and the others give
    // null; the text comes from whichever matched.
    for (const Control& c : controls) {
      QString text;
      if (auto* b = qobject_cast<QPushButton*>(c.w)) text = b->text();
      if (auto* e = qobject_cast<QLineEdit*>(c.w)) text = e->text();
      if (auto* g = qobject_cast<QGroupBox*>(c.w)) text = g->title();
      QCOMPARE(text, c.text);
    }
    QCOMPARE(Part<QRadioButton>(f, "scaleMode0")->text(), QStringLiteral("固定値　1/"));
    QCOMPARE(Part<QRadioButton>(f, "scaleMode1")->text(), QStringLiteral("JWS内の設定を利用"));
    QCOMPARE(Part<QRadioButton>(f, "scaleMode2")->text(), QStringLiteral("参照JWWを利用"));
    const std::vector<std::pair<QLabel*, QString>> labels{
        {Part<QLabel>(f, "referenceLabel"), "参照JWW形式ファイル："},
        {Part<QLabel>(f, "paperNoteLabel"), "(用紙A0 JWW初期状態)"},
        {Part<QLabel>(f, "referenceHintLabel"), "変換する際にヘッダ情報を利用するJWWファイルを指定して下さい。"},
        {Part<QLabel>(f, "referenceWarningLabel"), "※用紙サイズ、文字設定、線色・線種等の設定に要注意"},
        {Part<QLabel>(f, "clearNoteLabel"), "←※参照JWWクリア時は 1/1 "},
        {Part<QLabel>(f, "coordinatesNoteLabel"), "各座標は図寸ですが縮尺を変えても座標等は変更せずそのままです"},
    };
    for (const auto& [label, text] : labels) {
      QCOMPARE(label->text(), text);
      QVERIFY(label->isVisible());
    }
    // The scale box sits in the radio group, beside its first item, and is
    // what a click there reaches.
    auto* scale = Part<QLineEdit>(f, "fixedScaleEdit");
    QVERIFY(scale->isVisible());
    // childAt() wants the dialog's coordinates, while the edit's own rectangle starts at its top
    // left corner, hence the mapping through the widgets between them.
    const QPoint scaleMiddle = scale->mapTo(&f, scale->rect().center());
    QCOMPARE(f.childAt(scaleMiddle), static_cast<QWidget*>(scale));
    QVERIFY(Part<QGroupBox>(f, "scaleModeBox")->isAncestorOf(scale));
    // Tab order.
    std::vector<QWidget*> order{Part<QPushButton>(f, "chooseReferenceButton")};
    // The focus chain is a ring through all widgets of the window, also those that Tab skips. The
    // walk stops when it is back at the first button and collects only widgets that accept focus
    // by Tab, which keeps the labels out.
    for (QWidget* w = Part<QPushButton>(f, "chooseReferenceButton")->nextInFocusChain();
         w != Part<QPushButton>(f, "chooseReferenceButton") && order.size() < 40; w = w->nextInFocusChain())
      if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
    const std::vector<QWidget*> expected{
        Part<QPushButton>(f, "chooseReferenceButton"), Part<QPushButton>(f, "clearReferenceButton"),
        Part<QLineEdit>(f, "referenceFileEdit"),       Part<QRadioButton>(f, "scaleMode0"),
        Part<QRadioButton>(f, "scaleMode1"),           Part<QRadioButton>(f, "scaleMode2"),
        Part<QLineEdit>(f, "fixedScaleEdit"),          Part<QPushButton>(f, "okButton"),
        Part<QPushButton>(f, "cancelButton")};
    QVERIFY(order == expected);
    QVERIFY(Part<QPushButton>(f, "okButton")->isDefault());
    Part<QPushButton>(f, "cancelButton")->click();
    QVERIFY(!f.isVisible());
  }

  void MenuAndButtonShowTheDialogModally() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ConversionSettingsDialog* dialog = Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog");
    // Both ways of opening run through the same checks. Wrapping them in std::function gives the
    // two lambdas one type, which the list needs.
    for (auto open : {std::function<void()>([&] { Click(form, "settingsButton"); }),
                      std::function<void()>([&] { Choose(form, "conversionSettingsAction"); })}) {
      bool wasModal = false;
      // open() does not return while the modal dialog is up, so the look at it is queued
      // beforehand; the zero timer fires in the dialog's own event loop. The lambda has to close
      // the dialog, or open() would wait forever.
      QTimer::singleShot(0, &form, [&] {
        // Recorded here and checked after open() returns: a failing check at this point would
        // leave the lambda before the click on cancel, and the dialog would stay open.
        wasModal = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
        // A valid scale other than the stored one, so that the check after the cancel would notice
        // if it were stored.
        Part<QLineEdit>(*dialog, "fixedScaleEdit")->setText("55");
        Part<QPushButton>(*dialog, "cancelButton")->click();
      });
      open();
      QVERIFY(wasModal);
      QCOMPARE(form.Settings().ScaleValue, 1.0);  // cancelled
    }
  }

  void OkStoresTheScaleThroughTheRangeCheck() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ConversionSettingsDialog& f = *Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog");
    // 100 with the first item: every converted layer group carries 100.
    f.show();
    Part<QLineEdit>(f, "fixedScaleEdit")->setText("100");
    Part<QRadioButton>(f, "scaleMode0")->click();
    Part<QPushButton>(f, "okButton")->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(form.Settings().ScaleMode, kScaleModeFixed);
    QCOMPARE(form.Settings().ScaleValue, 100.0);
    // The figure file carries 30 in each group, so 100 throughout proves that the stored settings
    // reach the conversion.
    QCOMPARE(ConvertedScales(form.Settings()), std::vector<double>(16, 100.0));
    f.show();
    QCOMPARE(Part<QLineEdit>(f, "fixedScaleEdit")->text(), QStringLiteral("100"));
    QCOMPARE(f.ScaleModeIndex(), 0);
    Part<QPushButton>(f, "cancelButton")->click();

    // Texts that are no valid scale are refused with their text named: the
    // dialog stays open, the field keeps the text, nothing is stored. "1e9"
    // fits in six characters but lies above 999999, the same bound the
    // settings file applies.
    f.show();
    // Stores a known value first. Each refused text below must leave this 7 in place, so a value
    // that slipped through would be seen.
    Part<QLineEdit>(f, "fixedScaleEdit")->setText("7");
    Part<QPushButton>(f, "okButton")->click();
    QCOMPARE(form.Settings().ScaleValue, 7.0);
    f.show();
    for (const char* text : {"0", "-5", "abc", "", "1e9", "0x10"}) {
      // Clears the count and the boxes of the text before, so that exactly one refusal and one box
      // belong to this text.
      desktop.Reset();
      // setText() can put in texts that key presses could not, so the check behind the OK button
      // is tested apart from the one made while typing.
      Part<QLineEdit>(f, "fixedScaleEdit")->setText(text);
      QTest::mouseClick(Part<QPushButton>(f, "okButton"), Qt::LeftButton);
      QVERIFY2(f.isVisible(), text);
      QVERIFY2(form.Settings().ScaleValue == 7, text);
      QCOMPARE(Part<QLineEdit>(f, "fixedScaleEdit")->text(), QString::fromUtf8(text));
      QCOMPARE(desktop.refusals, 1);
      QCOMPARE(desktop.boxes.size(), size_t(1));
      QVERIFY(desktop.boxes[0].told == Severity::Warning);
      QCOMPARE(desktop.boxes[0].text, QStringLiteral("縮尺の固定値「") + QString::fromUtf8(text) +
                                          QStringLiteral("」は正しい値ではありません。\n"
                                                         "0 より大きく 999999 以下の数値を入力して下さい。"));
    }
    // Typed keys: what can never become a scale is refused at the key press.
    auto* edit = Part<QLineEdit>(f, "fixedScaleEdit");
    struct Typed {
      const char* keys;
      const char* text;
    };
    // A refused key is dropped and the next is still tried: from "1.2.3" the second dot is lost
    // and the 3 is kept, giving "1.23", and "12e3" loses only its "e". Of "1234567" the seventh
    // digit is dropped.
    for (const Typed& t : {Typed{"abc", ""}, Typed{"1.2.3", "1.23"}, Typed{"-40", "40"}, Typed{"1234567", "123456"},
                           Typed{"12e3", "123"}}) {
      edit->clear();
      QTest::keyClicks(edit, QString::fromLatin1(t.keys));
      QCOMPARE(edit->text(), QString::fromLatin1(t.text));
    }
    // An unfinished "0" is not stored: OK refuses it by name.
    desktop.Reset();
    edit->clear();
    QTest::keyClicks(edit, "0");
    QTest::mouseClick(Part<QPushButton>(f, "okButton"), Qt::LeftButton);
    QVERIFY(f.isVisible());
    QCOMPARE(desktop.boxes.size(), size_t(1));
    // The dialog is still usable after the refusal: typing on makes "0.5", which the same button
    // now accepts.
    QTest::keyClicks(edit, ".5");
    QTest::mouseClick(Part<QPushButton>(f, "okButton"), Qt::LeftButton);
    QVERIFY(!f.isVisible());
    QCOMPARE(form.Settings().ScaleValue, 0.5);
    f.show();
    // The largest value is taken.
    desktop.Reset();
    Part<QLineEdit>(f, "fixedScaleEdit")->setText("999999");
    QTest::mouseClick(Part<QPushButton>(f, "okButton"), Qt::LeftButton);
    QVERIFY(!f.isVisible());
    QVERIFY(desktop.boxes.empty());
    QCOMPARE(form.Settings().ScaleValue, 999999.0);
    // Typed decimals stay as typed.
    f.show();
    Part<QLineEdit>(f, "fixedScaleEdit")->setText("2.5");
    Part<QPushButton>(f, "okButton")->click();
    QCOMPARE(form.Settings().ScaleValue, 2.5);
  }

  void ReferenceFileChooser() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ConversionSettingsDialog& f = *Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog");
    f.show();
    // Nothing is opened at this path; it only has to pass the check of its ending, which takes the
    // capitals although the filter is written in small letters.
    desktop.fileAnswer = QStringLiteral("/drawings/base plan.JWW");
    Part<QPushButton>(f, "chooseReferenceButton")->click();
    QCOMPARE(desktop.lastTitle, QStringLiteral("参照JWW形式ファイルの指定"));
    QCOMPARE(desktop.lastFilter, QStringLiteral("JWW形式ファイル(*.jww)"));
    QCOMPARE(desktop.lastStart, QDir::homePath());  // no file yet: the home folder
    QCOMPARE(Part<QLineEdit>(f, "referenceFileEdit")->text(), QStringLiteral("/drawings/base plan.JWW"));
    // Another kind of file, and a cancelled picker, change nothing.
    for (const char* answer : {"/drawings/plan.jws", "/drawings/jww", ""}) {
      // The first answer has another ending, the second has no dot before its "jww", and the empty
      // one stands for a cancelled picker. The field must still show the earlier choice after
      // each.
      desktop.fileAnswer = answer;
      Part<QPushButton>(f, "chooseReferenceButton")->click();
      QCOMPARE(desktop.lastStart, QStringLiteral("/drawings/"));  // the folder of the field's file
      QCOMPARE(Part<QLineEdit>(f, "referenceFileEdit")->text(), QStringLiteral("/drawings/base plan.JWW"));
    }
    // Only this click stores the field. The name must arrive with its blank and its capitals
    // unchanged.
    Part<QPushButton>(f, "okButton")->click();
    QCOMPARE(form.Settings().ReferenceFile, std::string("/drawings/base plan.JWW"));
  }

  void ClearThenCancelOrCloseKeepsTheReference() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ConversionSettingsDialog& f = *Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog");
    PickReference(f, desktop, TENZU_TEST_DATA "/samples/jww/Test2.jww");
    // Round 0 leaves by the cancel button, round 1 by the close box. The second round begins by
    // showing the dialog again, so it also proves that the first one left no cleared field behind.
    for (int way = 0; way < 2; ++way) {
      f.show();
      QCOMPARE(Part<QLineEdit>(f, "referenceFileEdit")->text(), Q(form.Settings().ReferenceFile));
      Part<QPushButton>(f, "clearReferenceButton")->click();
      QCOMPARE(Part<QLineEdit>(f, "referenceFileEdit")->text(), QString());
      // All three inputs are altered, not just the reference, so each setting compared below would
      // give away a partial store.
      Part<QRadioButton>(f, "scaleMode0")->click();
      Part<QLineEdit>(f, "fixedScaleEdit")->setText("40");
      if (way == 0)
        Part<QPushButton>(f, "cancelButton")->click();
      else
        f.close();  // the close box
      QVERIFY(!f.isVisible());
      QCOMPARE(form.Settings().ReferenceFile, std::string(TENZU_TEST_DATA "/samples/jww/Test2.jww"));
      // Mode and value are still the ones of a window without a settings file, since picking the
      // reference changed nothing else.
      QCOMPARE(form.Settings().ScaleMode, kScaleModeJws);
      QCOMPARE(form.Settings().ScaleValue, 1.0);
    }
    // The next showing starts from the settings again.
    f.show();
    QCOMPARE(Part<QLineEdit>(f, "referenceFileEdit")->text(), Q(form.Settings().ReferenceFile));
    QCOMPARE(f.ScaleModeIndex(), 1);
    Part<QPushButton>(f, "cancelButton")->click();
  }

  void ClearThenOkWithTheThirdItemGivesScaleOne() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    ConversionSettingsDialog& f = *Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog");
    PickReference(f, desktop, TENZU_TEST_DATA "/samples/jww/Test2.jww");
    f.show();
    Part<QPushButton>(f, "clearReferenceButton")->click();
    // The third item asks for the reference file's scales, but the reference has just been
    // cleared. The combination is accepted as it stands, and the conversion then has to fall back
    // to scale 1.
    Part<QRadioButton>(f, "scaleMode2")->click();
    Part<QPushButton>(f, "okButton")->click();
    QCOMPARE(form.Settings().ReferenceFile, std::string());
    QCOMPARE(form.Settings().ScaleMode, kScaleModeReference);
    QCOMPARE(ConvertedScales(form.Settings()), std::vector<double>(16, 1.0));
    // Mode 1 keeps the figure file's own scales, so the 1.0 above is the mode's.
    ConvertSettings jwsMode = form.Settings();
    jwsMode.ScaleMode = kScaleModeJws;
    QCOMPARE(ConvertedScales(jwsMode), std::vector<double>(16, 30.0));
  }

  // ---- the settings file ----

  void ModeAndValueRangesOnLoading() {
    struct Case {
      const char* scal;
      const char* scav;
      int32_t mode;
      double value;
    };
    // Mode and value are checked apart from each other. A mode outside 0 to 2 becomes 1, and a
    // value that is not above 0 or exceeds 999999 becomes 1.0, so "2" with "1000000" keeps its
    // mode and loses only its value. A mode that is no number ends as 0, the value "text" as 1.0.
    // "999999.5" lies just over the bound, and "1E-7" shows that exponents are read here although
    // the dialog refuses them.
    const Case cases[] = {
        {"3", "0", 1, 1.0},    {"-1", "-2.5", 1, 1.0}, {"0", "999999", 0, 999999.0}, {"2", "1000000", 2, 1.0},
        {"1", "text", 1, 1.0}, {"0", "2.5", 0, 2.5},   {"abc", "1E-7", 0, 1e-7},     {"2", "999999.5", 2, 1.0},
    };
    for (const Case& c : cases) {
      const std::string file =
          dir_.Write("ranges.ini", std::string("[JWW]\nSCAL=") + c.scal + "\nSCAV=" + c.scav + "\n");
      FakeDesktop desktop;
      desktop.iniFile = file;
      MainWindow form(desktop);
      form.show();
      QVERIFY2(form.Settings().ScaleMode == c.mode, c.scal);
      QVERIFY2(form.Settings().ScaleValue == c.value, c.scav);
      // Cleared while the window still exists, because it is destroyed at the end of each round.
      desktop.iniFile.clear();  // nothing written back
    }
  }

  void AWindowSavedOnALargerScreenOpensWholeOnThisOne() {
    const std::string file = dir_.Write("far.ini", "[Form]\nF1_X=5000\nF1_Y=4000\nF1_W=3000\nF1_H=2000\n");
    FakeDesktop desktop;
    desktop.iniFile = file;
    MainWindow form(desktop);
    form.show();
    // The available geometry leaves out the areas the system keeps for itself, such as a task bar.
    const QRect room = form.screen()->availableGeometry();
    const QRect at = form.geometry();
    const QString seen = QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                             .arg(at.x())
                             .arg(at.y())
                             .arg(at.width())
                             .arg(at.height())
                             .arg(room.x())
                             .arg(room.y())
                             .arg(room.width())
                             .arg(room.height());
    // The window's place is on the screen and its size no larger than the
    // screen's room (the frame the platform adds comes on top).
    QVERIFY2(room.contains(at.topLeft()) && at.width() <= room.width() && at.height() <= room.height(),
             qPrintable(seen));
    // On a screen smaller than the 3000 by 2000 asked for, a window cut down to the room has
    // hardly any space to move, so its corner must end near the room's top left. The 100 pixels
    // are leeway.
    QVERIFY(at.x() < room.left() + 100 && at.y() < room.top() + 100);
  }

  void WindowValuesAreAppliedBeforeTheWindowAppears() {
    // The small letters in "[form]" and "f1_x" show that sections and keys are found whatever
    // their case. The quotes around FLD1 protect the two blanks at each end, which must survive
    // the reading.
    const std::string file = dir_.Write("window.ini",
                                        "[form]\nf1_x=50\nF1_Y=60\nF1_W=740\nF1_H=400\nF2_X=70\nF2_Y=80\n"
                                        "[Comp]\nF1P1=200\nF1S0=250\nF1S1=0000000000000000000456\nF1S5=abc\n"
                                        "[Set]\nFLD1=\"  /tmp/lead and trail/  \"\nFLD2=\"/tmp/save here/\"\nFTYP=3\n"
                                        "[JWW]\nFILE=\"/tmp/ref file.jww\"\n");
    FakeDesktop desktop;
    desktop.iniFile = file;
    MainWindow form(desktop);
    // Installed before show(), since only the first show event is recorded; values applied after
    // it would be missed and fail the comparison.
    ShowWatch watch;
    form.installEventFilter(&watch);
    form.show();
    QVERIFY(watch.seen);
    QCOMPARE(watch.posAtShow, QPoint(50, 60));
    QCOMPARE(watch.sizeAtShow, QSize(740, 400));
    // The dialog has not been shown yet, so its place must have been set while the window was
    // being opened.
    QCOMPARE(Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog")->pos(), QPoint(70, 80));
    // The first size is that of the splitter's first part, which takes the value of F1P1.
    QCOMPARE(Part<QSplitter>(form, "splitter")->sizes().first(), 200);
    QCOMPARE(Part<QTableView>(form, "fileTable")->columnWidth(0), 250);
    // 22 characters are cut to 21: "000000000000000000045".
    QCOMPARE(Part<QTableView>(form, "fileTable")->columnWidth(1), 45);
    // Not a number: applied as 0, which the list widens to its narrowest
    // column so that the column cannot vanish.
    QCOMPARE(Part<QTableView>(form, "fileTable")->columnWidth(5),
             Part<QTableView>(form, "fileTable")->horizontalHeader()->minimumSectionSize());
    QCOMPARE(form.SearchFolder(), QStringLiteral("  /tmp/lead and trail/  "));
    QCOMPARE(form.SaveFolder(), QStringLiteral("/tmp/save here/"));
    // The edit shows the path with the platform's separators while SaveFolder() keeps forward
    // slashes, so the expected text is converted as well and the check holds under Windows too.
    QCOMPARE(Part<QLineEdit>(form, "saveFolderEdit")->text(),
             QDir::toNativeSeparators(QStringLiteral("/tmp/save here/")));
    QCOMPARE(Part<QComboBox>(form, "fileTypeCombo")->currentIndex(), 3);
    QCOMPARE(form.Settings().ReferenceFile, std::string("/tmp/ref file.jww"));
    QCOMPARE(form.StatusText(), QStringLiteral("検索フォルダを指定して下さい。"));
    QCOMPARE(form.IniPath(), Q(file));
    desktop.iniFile.clear();
  }

  void LongTextsAreCutTo511() {
    // The slash and 599 letters make 600 characters, of which 511 are kept: the slash and 510
    // letters.
    const std::string longPath = "/" + std::string(599, 'p');
    // FLD2 stands without quotes and the other two with them. All three must be cut at the same
    // place, so the quotes do not count towards the 511.
    const std::string file = dir_.Write(
        "long.ini", "[Set]\nFLD1=\"" + longPath + "\"\nFLD2=" + longPath + "\n[JWW]\nFILE=\"" + longPath + "\"\n");
    FakeDesktop desktop;
    desktop.iniFile = file;
    MainWindow form(desktop);
    form.show();
    QCOMPARE(form.SearchFolder(), Q(longPath.substr(0, 511)));
    QCOMPARE(form.SaveFolder(), Q(longPath.substr(0, 511)));
    QCOMPARE(form.Settings().ReferenceFile, longPath.substr(0, 511));
    desktop.iniFile.clear();
  }

  void FirstRunWritesEveryKeyInOrder() {
    const std::string file = Ini("first/tenzu.ini");  // the folder does not exist yet
    // Declared outside the block because the window must be closed before its file is read, while
    // the sizes and places can only be taken as long as it exists.
    int defaultWidth = 0, defaultX = 0, firstHeight = 0;
    QPoint dialogAt;
    {
      FakeDesktop desktop;
      desktop.iniFile = file;
      MainWindow form(desktop);
      form.show();
      defaultWidth = form.width();
      defaultX = form.x();
      firstHeight = form.height();
      // The default size, or three fifths of a larger screen's room, in the
      // middle of the room; the settings dialog in the middle of the window.
      const QRect room = form.screen()->availableGeometry();
      // A plain main window filled by the same building function, but never given any settings,
      // supplies the default size to compare with.
      QMainWindow bare;
      MainWindowWidgets parts;
      BuildMainWindowWidgets(bare, parts, nullptr);
      QCOMPARE(form.size(), FirstWindowSize(bare.size(), room.size()));
      QCOMPARE(form.pos(), CentredIn(room, form.size()));
      QVERIFY(defaultWidth <= room.width());
      QVERIFY(defaultWidth >= std::min(room.width(), room.width() * 3 / 5));
      auto* dialog = Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog");
      dialogAt = dialog->pos();
      // The dialog is still hidden, so the size it asks for is used to find the middle, not one it
      // has been shown with.
      QCOMPARE(dialogAt, CentredIn(QRect(form.pos(), form.size()), dialog->sizeHint()));
      // Closing writes the settings file and creates its missing folder; the checks below read the
      // result.
      form.close();
    }
    const std::string text = ReadText(file);
    // Comparing the whole list catches a missing, an extra and a misplaced key alike.
    QCOMPARE(KeysInOrder(text),
             (QStringList{"Form/F1_X", "Form/F1_Y", "Form/F1_W", "Form/F1_H", "Form/F2_X", "Form/F2_Y",
                          "Comp/F1P1", "Comp/F1S0", "Comp/F1S1", "Comp/F1S2", "Comp/F1S3", "Comp/F1S4",
                          "Comp/F1S5", "Comp/PREV", "Set/FLD1",  "Set/FLD2",  "Set/FTYP",  "Set/LAST",
                          "Set/VIEW",  "Set/SORT",  "Set/SORD",  "JWW/FILE",  "JWW/SCAL",  "JWW/SCAV"}));
    QVERIFY(defaultWidth >= 696);
    QVERIFY(HasLine(text, "F1_W=" + std::to_string(defaultWidth)));
    QVERIFY(HasLine(text, "F1_X=" + std::to_string(defaultX)));
    QVERIFY(HasLine(text, "F1_H=" + std::to_string(firstHeight)));
    QVERIFY(HasLine(text, "F2_X=" + std::to_string(dialogAt.x())));
    QVERIFY(HasLine(text, "F2_Y=" + std::to_string(dialogAt.y())));
    // The name column's default: 130, or its readable minimum when wider.
    const int nameWidth = std::max(130, NameColumnMinimum(QFontMetrics(FileListFont())));
    QVERIFY(HasLine(text, "F1S0=" + std::to_string(nameWidth)));
    // The empty paths are written as two quotes, and SORT=-1 shows that negative numbers are
    // written as they are.
    for (const char* line :
         {"F1P1=160", "FLD2=\"\"", "FTYP=0", "VIEW=0", "SORT=-1", "SORD=0", "FILE=\"\"", "SCAL=1", "SCAV=1"})
      QVERIFY2(HasLine(text, line), line);
  }

  void SavedValuesLoadAgain() {
    // The target already holds a comment, foreign sections and an unknown key inside [JWW], so the
    // save has to merge into it and not replace it.
    const std::string file =
        dir_.Write("round.ini", "; written by hand\n[Other]\nkeep=yes\n[JWW]\nExtra=xyz\nSCAL=0\n\n[Tail]\nlast=1\n");
    // Values that no dialog takes (blanks at the ends of the save folder and
    // of the reference file) come from another settings file; the window
    // writes into `file`.
    const std::string from =
        dir_.Write("round-from.ini",
                   "[Set]\nFLD2=\"  /tmp/blank ends/ \"\n[JWW]\nFILE=\" /tmp/ref.jww \"\nSCAL=0\nSCAV=0.0000001\n");
    FakeDesktop desktop;
    desktop.iniFile = from;
    // The first window reads one file and writes another, so anything found in the target
    // afterwards was put there by the save.
    desktop.iniWriteFile = file;
    {
      MainWindow form(desktop);
      form.show();
      QCOMPARE(form.SaveFolder(), QStringLiteral("  /tmp/blank ends/ "));
      QCOMPARE(form.Settings().ReferenceFile, std::string(" /tmp/ref.jww "));
      QCOMPARE(form.Settings().ScaleMode, 0);
      QCOMPARE(form.Settings().ScaleValue, 1e-7);
      desktop.folderAnswer = QStringLiteral("/tmp/search/");
      Choose(form, "chooseSearchFolderAction");
      QCOMPARE(form.SearchFolder(), QStringLiteral("/tmp/search/"));
      {
        auto* filter = Part<QComboBox>(form, "fileTypeCombo");
        // Blocks the combo box's signals so that setting -1, no item at all, only changes the
        // value to be saved and triggers nothing in the window. The braces end the block before
        // the next step.
        const QSignalBlocker block(filter);
        filter->setCurrentIndex(-1);
      }
      Part<QTableView>(form, "fileTable")->setColumnWidth(2, 77);
      form.resize(600, 420);
      form.close();
    }
    // From here on the file just written is the one to be read, and there is no separate target
    // any more.
    desktop.iniFile = file;
    desktop.iniWriteFile.clear();
    const std::string text = ReadText(file);
    // The first six lines belong to others and must be intact. The rest show the written form:
    // quotes keep the outer blanks, and the 0.0000001 read before comes back as "1E-7".
    for (const char* line :
         {"; written by hand", "[Other]", "keep=yes", "Extra=xyz", "[Tail]", "last=1", "FLD2=\"  /tmp/blank ends/ \"",
          "FILE=\" /tmp/ref.jww \"", "SCAV=1E-7", "FTYP=-1", "F1S2=77", "F1_W=600", "F1_H=420"})
      QVERIFY2(HasLine(text, line), line);

    // A second window closes the circle: what the first one wrote must give the same folders,
    // settings, column width and size.
    MainWindow again(desktop);
    again.show();
    QCOMPARE(again.SaveFolder(), QStringLiteral("  /tmp/blank ends/ "));
    QCOMPARE(again.SearchFolder(), QStringLiteral("/tmp/search/"));
    QCOMPARE(again.Settings().ReferenceFile, std::string(" /tmp/ref.jww "));
    QCOMPARE(again.Settings().ScaleMode, 0);
    QCOMPARE(again.Settings().ScaleValue, 1e-7);
    QCOMPARE(Part<QComboBox>(again, "fileTypeCombo")->currentIndex(), -1);
    QCOMPARE(Part<QTableView>(again, "fileTable")->columnWidth(2), 77);
    QCOMPARE(again.size(), QSize(600, 420));
    desktop.iniFile.clear();
  }

  void ALineBreakInAValueIsNotWrittenTheRestIs() {
    const std::string file = Ini("linebreak.ini");
    FakeDesktop desktop;
    desktop.iniFile = file;
    {
      MainWindow form(desktop);
      form.show();
      // Written as it stands, this folder name would spread over three lines and pass for a [JWW]
      // section with SCAL=2, changing the scale mode at the next start.
      desktop.folderAnswer = QStringLiteral("/tmp/a\n[JWW]\nSCAL=2");
      Click(form, "chooseSaveFolderButton");
      // The window itself keeps the name unchanged apart from the slash added at its end; the line
      // breaks matter only for the file.
      QCOMPARE(form.SaveFolder(), QStringLiteral("/tmp/a\n[JWW]\nSCAL=2/"));
      ConversionSettingsDialog& f = *Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog");
      f.show();
      // Another setting is changed too, so that the file shows the remaining values still being
      // saved.
      Part<QLineEdit>(f, "fixedScaleEdit")->setText("2.5");
      Part<QPushButton>(f, "okButton")->click();
      QCOMPARE(form.Settings().ScaleValue, 2.5);
      form.close();
    }
    const std::string text = ReadText(file);
    // The key is left out altogether, not written with a shortened or emptied value.
    QVERIFY(text.find("FLD2") == std::string::npos);
    // SCAL=1 is the window's own mode, so nothing of the folder's text got into [JWW]; the count
    // below confirms that just one key is missing.
    QVERIFY(HasLine(text, "SCAL=1"));
    QVERIFY(HasLine(text, "SCAV=2.5"));
    QCOMPARE(KeysInOrder(text).size(), qsizetype(kSettingsKeyCount - 1));
  }

  void ScaleValueTexts() {
    // Fifteen significant digits are kept, so 0.1 + 0.2, which is stored as slightly more than
    // 0.3, is written as "0.3". Small numbers stay plain down to 0.00001 and take an exponent
    // below it. Large ones stay plain with fifteen digits, while 1e15, which would need sixteen,
    // becomes "1E15".
    const std::pair<double, const char*> cases[] = {
        {1, "1"},
        {100, "100"},
        {2.5, "2.5"},
        {1e-7, "1E-7"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {999999, "999999"},
        {0.1 + 0.2, "0.3"},
        {123456.789, "123456.789"},
        {1.5e-6, "1.5E-6"},
        {1e20, "1E20"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {-2.5, "-2.5"},
        {0, "0"},
    };
    // The way back is compared with the number in the text and not with the original value,
    // because the sum in the table loses its last digits on writing.
    for (const auto& [value, text] : cases) {
      QCOMPARE(QString::fromStdString(ScaleValueText(value)), QString::fromLatin1(text));
      // What is written reads back as the same number (15 digits suffice here).
      QCOMPARE(TextToDouble(ScaleValueText(value)), std::stod(text));
    }
  }

  void WhereTheSettingsFileLies() {
    // Two separate folders stand for the program's and the user's, both without a settings file at
    // first.
    ScratchDir program, user;
    const std::string beside = program.Folder() + "tenzu.ini";
    const std::string mine = user.Folder() + "tenzu.ini";
    // A writable program folder holds the file.
    SettingsFileLocation at = ResolveIniLocation(program.Folder(), true, user.Folder());
    QCOMPARE(at.ReadPath, beside);
    QCOMPARE(at.WritePath, beside);
    // An installed program: written to the user's folder, read beside the
    // program until the user's own file exists.
    at = ResolveIniLocation(program.Folder(), false, testing::PathText(user.Path()));
    // Neither place has a file yet, and the one beside the program is still named for reading
    // while writing goes to the user's folder.
    QCOMPARE(at.ReadPath, beside);
    QCOMPARE(at.WritePath, mine);
    // Once the user's own file exists it takes over the reading as well. The user's folder is
    // passed as the text of Path() above and as Folder() below, and both forms must lead to the
    // same file.
    user.Write("tenzu.ini", "[JWW]\nSCAL=0\n");
    at = ResolveIniLocation(program.Folder(), false, user.Folder());
    QCOMPARE(at.ReadPath, mine);
    QCOMPARE(at.WritePath, mine);
    // The ending counts in mixed case, but it needs its dot and nothing may follow it.
    QVERIFY(HasJwwExtension("a.JwW") && !HasJwwExtension("a.jws") && !HasJwwExtension("jww") &&
            !HasJwwExtension("a.jwwx"));
  }
};

// Supplies main() with a Qt application. The moc file included after it is needed because a class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
