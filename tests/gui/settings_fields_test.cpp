// The conversion settings as the settings dialog's widget values and back,
// without a dialog: tables of settings, fields and refusals.
#include <QTest>

#include "ui/settings_fields.h"

using namespace tenzu;

namespace {

// Makes one table row's settings in a single expression. The program folder always gets the same
// non-empty value, which has no counterpart among the dialog's fields, so a test can check that
// the way back leaves it alone. The reference is given as bytes, which is why a Japanese name
// appears as UTF-8 escapes.
ConvertSettings Settings(std::string reference, int32_t mode, double value) {
  ConvertSettings s;
  s.ProgramFolder = "/opt/tenzu/";
  s.ReferenceFile = std::move(reference);
  s.ScaleMode = mode;
  s.ScaleValue = value;
  return s;
}

}  // namespace

class SettingsFieldsTest : public QObject {
  Q_OBJECT

 private slots:
  void SettingsToWidgetValues() {
    struct Case {
      ConvertSettings settings;
      SettingsFields fields;
    };
    // The third row pairs the bytes E5 9B B3 with the single character 図, so the step from stored
    // bytes to widget text is covered along with the modes.
    const Case cases[] = {
        {Settings("", kScaleModeFixed, 100), {"", 0, "100"}},
        {Settings("/d/base plan.JWW", kScaleModeJws, 1), {"/d/base plan.JWW", 1, "1"}},
        {Settings("/d/\xE5\x9B\xB3.jww", kScaleModeReference, 2.5), {QStringLiteral("/d/図.jww"), 2, "2.5"}},
        {Settings("", 7, 999999), {"", -1, "999999"}},  // a mode out of range checks no item
        {Settings("", -1, 30), {"", -1, "30"}},
    };
    for (const Case& c : cases) {
      const SettingsFields got = SettingsToFields(c.settings);
      QCOMPARE(got.ReferenceFile, c.fields.ReferenceFile);
      QCOMPARE(got.ScaleModeIndex, c.fields.ScaleModeIndex);
      QCOMPARE(got.ScaleText, c.fields.ScaleText);
    }
  }

  void WidgetValuesToSettings() {
    struct Case {
      SettingsFields fields;
      int32_t mode;
      double value;
      std::string reference;
    };
    // The last row takes its expected mode from CheckedScaleMode itself, so it follows that
    // function's default instead of fixing a number here.
    const Case cases[] = {
        {{"", 0, "100"}, kScaleModeFixed, 100, ""},
        {{"/d/base plan.JWW", 1, "999999"}, kScaleModeJws, 999999, "/d/base plan.JWW"},
        {{QStringLiteral("/d/図.jww"), 2, "2.5"}, kScaleModeReference, 2.5, "/d/\xE5\x9B\xB3.jww"},
        {{"", -1, "40"}, CheckedScaleMode(-1), 40, ""},  // no item checked: the checked default
    };
    // Its reference and its value differ from those of each row, so a conversion that merely
    // handed the current settings back would fail.
    const ConvertSettings current = Settings("/old.jww", kScaleModeJws, 7);
    for (const Case& c : cases) {
      const SettingsFromFields got = FieldsToSettings(c.fields, current);
      // Checked before the lines below dereference the optional; on failure QVERIFY2 leaves the
      // test and names the scale text of the row.
      QVERIFY2(got.Settings.has_value(), qPrintable(c.fields.ScaleText));
      QCOMPARE(got.Refusal, QString());
      QCOMPARE(got.Settings->ScaleMode, c.mode);
      QCOMPARE(got.Settings->ScaleValue, c.value);
      QCOMPARE(got.Settings->ReferenceFile, c.reference);
      QCOMPARE(got.Settings->ProgramFolder, current.ProgramFolder);  // not the dialog's
      // Shown again, the stored settings give the same fields (the index a valid one).
      QCOMPARE(SettingsToFields(*got.Settings).ScaleText, c.fields.ScaleText);
    }
  }

  void InvalidScaleTextsAreRefusedByName() {
    const ConvertSettings current = Settings("/old.jww", kScaleModeJws, 7);
    for (const char* text : {"0", "-5", "abc", "", "1e9", "0x10", "1000000"}) {
      // A new reference and a valid index come with each bad text, so the text alone causes the
      // refusal, and the result must then hold no settings at all, not even the good reference.
      const SettingsFromFields got = FieldsToSettings({"/new.jww", 0, QString::fromUtf8(text)}, current);
      QVERIFY2(!got.Settings.has_value(), text);
      QCOMPARE(got.Refusal, QStringLiteral("縮尺の固定値「") + QString::fromUtf8(text) +
                                QStringLiteral("」は正しい値ではありません。\n"
                                               "0 より大きく 999999 以下の数値を入力して下さい。"));
    }
  }

  void ReferencePicker() {
    struct Start {
      QString field, start;
    };
    // An empty field falls back to the given home folder; otherwise the file name is cut off and
    // the slash stays, so "/drawings/base plan.JWW" starts in "/drawings/".
    for (const Start& c : {Start{"", "/home/user"}, Start{"/drawings/base plan.JWW", "/drawings/"},
                           Start{QStringLiteral("/図面/a.jww"), QStringLiteral("/図面/")}})
      QCOMPARE(ReferencePickerStart(c.field, QStringLiteral("/home/user")), c.start);
    struct Choice {
      QString chosen;
      bool taken;
    };
    // The ending counts in either case but needs its dot: "/d/jww" is refused although it ends in
    // the right letters. The empty text is refused too.
    for (const Choice& c : {Choice{"/d/a.jww", true}, Choice{"/d/A.JWW", true}, Choice{"/d/a.jws", false},
                            Choice{"/d/jww", false}, Choice{"", false}})
      QVERIFY2(IsReferenceFileChoice(c.chosen) == c.taken, qPrintable(c.chosen));
  }

  void FixedScaleIsCheckedAsTyped() {
    using S = QValidator::State;
    struct Case {
      const char* text;
      S state;
    };
    // Intermediate means that more typing can still make a scale, as "0." can become "0.5";
    // Invalid stops the text at once. The last row holds a full-width digit, which is not taken
    // for a 5.
    const Case cases[] = {
        {"", S::Intermediate},   {"0", S::Intermediate},    {"0.", S::Intermediate}, {".", S::Intermediate},
        {"00", S::Intermediate}, {"0.5", S::Acceptable},    {".5", S::Acceptable},   {"1", S::Acceptable},
        {"2.5", S::Acceptable},  {"999999", S::Acceptable}, {"1000000", S::Invalid}, {"1.2.3", S::Invalid},
        {"-5", S::Invalid},      {"abc", S::Invalid},       {"1e9", S::Invalid},     {"0x10", S::Invalid},
        {" 5", S::Invalid},      {"５", S::Invalid},
    };
    ScaleTextValidator validator;
    for (const Case& c : cases) {
      QString text = QString::fromUtf8(c.text);
      // The validator takes the text and the cursor position by reference and may change both, so
      // each case needs fresh variables.
      int position = static_cast<int>(text.size());
      QVERIFY2(validator.validate(text, position) == c.state, c.text);
    }
  }
};

QTEST_MAIN(SettingsFieldsTest)
#include "settings_fields_test.moc"
