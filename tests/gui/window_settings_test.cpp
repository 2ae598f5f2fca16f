// The main window's values in the settings file, without a window: each key
// read into its value, each value written as its text, and a whole file.
#include <QTest>
#include <functional>

#include "settings/settings_file.h"
#include "settings/window_settings.h"
#include "support/scratchdir.h"

using namespace tenzu;
using tenzu::testing::ReadText;
using tenzu::testing::ScratchDir;

namespace {

// Every value of the settings as one text, for comparing whole settings.
QString Dump(const WindowSettings& s) {
  // Two settings are compared as text, so a failed comparison prints its values by key name. Keys
  // are walked by index, and what the key texts do not tell apart is added as lines of its own
  // below.
  QStringList parts;
  for (size_t key = 0; key < kSettingsKeyCount; ++key)
    parts << QString::fromLatin1(SettingsKeys()[key].Key) + "=" + QString::fromStdString(SettingsValueText(s, key));
  // Tells a pane width that was set from one that was not: default settings give "pane not read",
  // while reading F1P1=200 gives "pane read".
  parts << (s.LeftPane ? "pane read" : "pane not read");
  // The raw scale texts need their own lines because the key's text is made from the number: a
  // ScaleValue of 1e-7 gives "1E-7" even while ScaleValueText was never set.
  parts << "mode text " + QString::fromStdString(s.ScaleModeText);
  parts << "value text " + QString::fromStdString(s.ScaleValueText);
  // ProgramFolder has no key in the file, so without this line a load that changed it would go
  // unnoticed.
  parts << "program " + QString::fromStdString(s.Convert.ProgramFolder);
  return parts.join('\n');
}

// Settings with a distinct value everywhere.
WindowSettings Filled() {
  // ScaleModeText and ScaleValueText are left at their defaults. Tests that read a scale key must
  // therefore set the text in their expected settings too.
  WindowSettings s;
  s.X = 11, s.Y = 12, s.Width = 640, s.Height = 400, s.DialogX = 21, s.DialogY = 22;
  s.LeftPane = 170;
  s.PreviewWidth = 250;
  s.ColumnWidths = {31, 32, 33, 34, 35, 36};
  s.SearchFolder = "/search/";
  // The blanks at both ends are deliberate: they show that writing and reading a folder does not
  // trim it.
  s.SaveFolder = "  /save with blanks/ ";
  s.ListedFolder = "/search/parts/";
  s.FileType = 2;
  s.View = kFileViewThumbnails;
  s.SortColumn = 3;
  s.SortDescending = true;
  s.Convert.ReferenceFile = "/ref/base.jww";
  s.Convert.ScaleMode = 0;
  s.Convert.ScaleValue = 2.5;
  s.Convert.ProgramFolder = "/program/";
  return s;
}

}  // namespace

// The slots share no state: each builds its settings from Filled() or from defaults, so they can
// run alone or in any order.
class WindowSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  // One key read: only its own value changes.
  void EachKeySetsItsValue() {
    using Change = std::function<void(WindowSettings&)>;
    // One line of the table: the text given to a key and the change it should make. The change is
    // a function because the fields differ in type and a scale key alters two of them, the number
    // and its raw text.
    struct Case {
      size_t key;
      const char* value;
      Change expect;
    };
    // Out-of-range input falls back per key and is not clamped to the nearest value. File types 0
    // to 3 are kept and "4" gives -1, not 3; sort columns 0 to 4 are kept and "5" gives -1. An
    // unknown view gives the details list, and the sort order "7" counts as ascending.
    const Case cases[] = {
        {kKeyWindowLeft, "50", [](WindowSettings& s) { s.X = 50; }},
        {kKeyWindowTop, "-7", [](WindowSettings& s) { s.Y = -7; }},
        {kKeyWindowWidth, "700", [](WindowSettings& s) { s.Width = 700; }},
        {kKeyWindowHeight, "abc", [](WindowSettings& s) { s.Height = 0; }},  // no number: 0
        {kKeyDialogLeft, "70", [](WindowSettings& s) { s.DialogX = 70; }},
        {kKeyDialogTop, "80", [](WindowSettings& s) { s.DialogY = 80; }},
        {kKeyTreeWidth, "200", [](WindowSettings& s) { s.LeftPane = 200; }},
        {kKeyPreviewWidth, "0", [](WindowSettings& s) { s.PreviewWidth = 0; }},
        {kKeyPreviewWidth, "-5", [](WindowSettings& s) { s.PreviewWidth = 0; }},  // hidden
        {kKeyColumnWidth0, "90", [](WindowSettings& s) { s.ColumnWidths[0] = 90; }},
        {kKeyColumnWidth3, "0045", [](WindowSettings& s) { s.ColumnWidths[3] = 45; }},
        {kKeyColumnWidth5, "x", [](WindowSettings& s) { s.ColumnWidths[5] = 0; }},
        {kKeySearchFolder, " /a b/ ", [](WindowSettings& s) { s.SearchFolder = " /a b/ "; }},
        {kKeySaveFolder, "/out/", [](WindowSettings& s) { s.SaveFolder = "/out/"; }},
        {kKeyListedFolder, "/out/in/", [](WindowSettings& s) { s.ListedFolder = "/out/in/"; }},
        {kKeyFileType, "3", [](WindowSettings& s) { s.FileType = 3; }},
        {kKeyFileType, "0", [](WindowSettings& s) { s.FileType = 0; }},
        {kKeyFileType, "4", [](WindowSettings& s) { s.FileType = -1; }},  // past the box's items
        {kKeyFileType, "-2", [](WindowSettings& s) { s.FileType = -1; }},
        {kKeyFileView, "0", [](WindowSettings& s) { s.View = kFileViewDetails; }},
        {kKeyFileView, "2", [](WindowSettings& s) { s.View = kFileViewDetails; }},  // no such view: the list
        {kKeyFileView, "x", [](WindowSettings& s) { s.View = kFileViewDetails; }},
        {kKeySortColumn, "0", [](WindowSettings& s) { s.SortColumn = 0; }},
        {kKeySortColumn, "4", [](WindowSettings& s) { s.SortColumn = 4; }},
        {kKeySortColumn, "5", [](WindowSettings& s) { s.SortColumn = -1; }},  // the attributes: no sort
        {kKeySortColumn, "-1", [](WindowSettings& s) { s.SortColumn = -1; }},
        {kKeySortOrder, "0", [](WindowSettings& s) { s.SortDescending = false; }},
        {kKeySortOrder, "7", [](WindowSettings& s) { s.SortDescending = false; }},
        {kKeyReferenceFile, "/r.jww", [](WindowSettings& s) { s.Convert.ReferenceFile = "/r.jww"; }},
        {kKeyScaleMode, "2", [](WindowSettings& s) { s.Convert.ScaleMode = 2, s.ScaleModeText = "2"; }},
        {kKeyScaleMode, "abc", [](WindowSettings& s) { s.Convert.ScaleMode = 0, s.ScaleModeText = "abc"; }},
        {kKeyScaleValue, "1E-7", [](WindowSettings& s) { s.Convert.ScaleValue = 1e-7, s.ScaleValueText = "1E-7"; }},
        {kKeyScaleValue, "text", [](WindowSettings& s) { s.Convert.ScaleValue = 0, s.ScaleValueText = "text"; }},
    };
    for (const Case& c : cases) {
      // Both start from the same filled settings. One goes through the code under test and the
      // other through the expected change, so a key that also touches a neighbouring field fails
      // here.
      WindowSettings read = Filled(), expected = Filled();
      ApplySettingsValue(read, c.key, c.value);
      c.expect(expected);
      // QVERIFY2 rather than QCOMPARE, so that the message names the key and the text of the
      // failing table line.
      QVERIFY2(Dump(read) == Dump(expected),
               qPrintable(QString::fromLatin1(SettingsKeys()[c.key].Key) + "=" + c.value + "\n" + Dump(read)));
    }
  }

  // Every key written as its text, in the file's order.
  void EachValueIsWrittenAsItsText() {
    WindowSettings s = Filled();
    // Indexed by key number, which is not quite the order of lines in the file: the preview width
    // is entry 20 here, yet PREV is written straight after F1S5. A new key needs its text at its
    // own index, since a missing last entry is a null pointer and reads as an empty text.
    const char* texts[kSettingsKeyCount] = {"11",
                                            "12",
                                            "640",
                                            "400",
                                            "21",
                                            "22",
                                            "170",
                                            "31",
                                            "32",
                                            "33",
                                            "34",
                                            "35",
                                            "36",
                                            "/search/",
                                            "  /save with blanks/ ",
                                            "2",
                                            "/ref/base.jww",
                                            "0",
                                            "2.5",
                                            "/search/parts/",
                                            "250",
                                            "1",
                                            "3",
                                            "1"};
    for (size_t key = 0; key < kSettingsKeyCount; ++key)
      QCOMPARE(QString::fromStdString(SettingsValueText(s, key)), QString::fromLatin1(texts[key]));
    // -1 is what an out-of-range file type becomes on reading, so it must be writable as it
    // stands.
    s.FileType = -1;
    s.View = kFileViewDetails;
    // The exponent is a capital E without padding, where printf's %g would give "1e-07".
    s.Convert.ScaleValue = 1e-7;
    QCOMPARE(SettingsValueText(s, kKeyFileType), std::string("-1"));
    QCOMPARE(SettingsValueText(s, kKeyScaleValue), std::string("1E-7"));
    QCOMPARE(SettingsValueText(s, kKeyFileView), std::string("0"));
  }

  void AWholeFileByteForByteAndBack() {
    ScratchDir dir;
    const std::string file = dir.File("tenzu.ini");
    SaveWindowSettings(file, Filled());
    // Compared as one string, this pins the section order, the CRLF line ends, the lack of blank
    // lines between sections, and the quotes around folders and file names but not around numbers.
    QCOMPARE(QString::fromStdString(ReadText(file)),
             QStringLiteral(
                 "[Form]\r\nF1_X=11\r\nF1_Y=12\r\nF1_W=640\r\nF1_H=400\r\nF2_X=21\r\nF2_Y=22\r\n"
                 "[Comp]\r\nF1P1=170\r\nF1S0=31\r\nF1S1=32\r\nF1S2=33\r\nF1S3=34\r\nF1S4=35\r\nF1S5=36\r\nPREV=250\r\n"
                 "[Set]\r\nFLD1=\"/search/\"\r\nFLD2=\"  /save with blanks/ "
                 "\"\r\nFTYP=2\r\nLAST=\"/search/parts/\"\r\nVIEW=1\r\nSORT=3\r\nSORD=1\r\n"
                 "[JWW]\r\nFILE=\"/ref/base.jww\"\r\nSCAL=0\r\nSCAV=2.5\r\n"));
    // Read back over other values: every value comes back, the scale texts
    // as the file held them; what the file does not keep stays.
    WindowSettings read;
    // Set by hand to the value Filled() has, because loading cannot supply it. The comparison
    // below then also shows that loading leaves it alone.
    read.Convert.ProgramFolder = "/program/";
    LoadWindowSettings(file, read);
    WindowSettings expected = Filled();
    // Loading keeps the text of SCAL and SCAV beside the parsed numbers, and Filled() does not set
    // these two.
    expected.ScaleModeText = "0";
    expected.ScaleValueText = "2.5";
    QCOMPARE(Dump(read), Dump(expected));
  }

  void KeysTheFileLacksKeepTheirValues() {
    ScratchDir dir;
    // The section and the first key are in lower case and the lines end in a bare LF, unlike what
    // saving writes, and they must still be matched: f1_w=500 replaces the width of 640.
    const std::string file = dir.Write("part.ini", "[form]\nf1_w=500\n[Set]\nFTYP=1\n");
    WindowSettings read = Filled();
    LoadWindowSettings(file, read);
    WindowSettings expected = Filled();
    expected.Width = 500;
    expected.FileType = 1;
    QCOMPARE(Dump(read), Dump(expected));
    // No file: nothing changes, the pane stays unread.
    WindowSettings none;
    // This path is never created in the scratch folder, so the load has nothing to open and must
    // leave the defaults as they are.
    LoadWindowSettings(dir.File("missing.ini"), none);
    QCOMPARE(Dump(none), Dump(WindowSettings{}));
    // The comparison above only shows that nothing changed; this also pins the default itself to
    // an unset pane.
    QVERIFY(!none.LeftPane);
  }
};

// Supplies main() and runs the private slots. The class with Q_OBJECT is declared in a .cpp file,
// so moc's output has to be included after it for its meta-object to be defined.
QTEST_MAIN(WindowSettingsTest)
#include "window_settings_test.moc"
