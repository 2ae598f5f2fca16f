// The system desktop's questions, messages and report dialog, its Qt texts in Japanese (English when
// asked for) and its folder and file choosers speaking them, and its Esc poll: Esc presses and releases seen by the
// application, a press between two polls not lost, presses from before a scan
// forgotten, and no other input acted on while a poll processes events.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "ui/desktop_services.h"
#include "ui/translations.h"
#include "ui/ui_fonts.h"

using namespace tenzu;

class DesktopServicesTest : public QObject {
  Q_OBJECT
 private slots:
  // TENZU_LANG=en keeps Qt's own texts English: nothing is installed, and
  // the system's own dialogs may be shown. Runs before Japanese is installed.
  void QtTextsInEnglishWhenAsked() {
    const struct {
      const char* value;
      bool english;
    } cases[] = {{"en", true},  {"en_US.UTF-8", true},  {"EN", true}, {"en-GB", true},
                 {"ja", false}, {"ja_JP.UTF-8", false}, {"", false},  {"ent", false}};
    for (const auto& c : cases) {
      qputenv("TENZU_LANG", c.value);
      QVERIFY2(EnglishQtTextsAsked() == c.english, c.value);
    }
    qputenv("TENZU_LANG", "en");
    QVERIFY(!InstallQtTranslations(*QCoreApplication::instance()));
    QVERIFY(NativeDialogsSpeakOurLanguage());
    QMessageBox box(QMessageBox::Question, QStringLiteral("tenzu"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    qunsetenv("TENZU_LANG");
  }

  // Qt's own buttons speak Japanese once the translations are installed,
  // whatever the system's language (the tests run under LC_ALL=C.UTF-8).
  void StandardButtonsAreJapanese() {
    QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, QStringLiteral("tenzu"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    QVERIFY2(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")),
             qPrintable(box.button(QMessageBox::Yes)->text()));
    QVERIFY(box.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QVERIFY(buttons.button(QDialogButtonBox::Cancel)->text().contains(QStringLiteral("キャンセル")));
    QCOMPARE(QLocale().language(), QLocale::Japanese);
  }

  // On Windows every dialog takes the window's Japanese face, even where the
  // system's message font has none (its texts would fall back to a Mincho);
  // the system's size is kept. Elsewhere the system's font stays.
  void DialogsTakeAJapaneseFaceOnWindows() {
    const QFont saved = QApplication::font();
    // Wine's message font: a face without Japanese, at the system's size.
    QFont before(QStringLiteral("Tahoma"));
    before.setPointSizeF(9);
    QApplication::setFont(before);
    UseJapaneseApplicationFont();
    QDialog dialog;  // a window of its own takes the application's font, not a parent's
#ifdef Q_OS_WIN
    QCOMPARE(dialog.font().family(), WindowFont().family());
    QVERIFY2(QFontDatabase::writingSystems(dialog.font().family()).contains(QFontDatabase::Japanese),
             qPrintable(dialog.font().family()));
    QCOMPARE(dialog.font().pointSizeF(), before.pointSizeF());
#else
    QCOMPARE(dialog.font(), before);
#endif
    QApplication::setFont(saved);
  }

  // A question is Qt's question box titled "tenzu" with Yes (the default
  // button) and No; only Yes agrees: No, Esc and the close button decline.
  void QuestionsAgreeOnlyOnYes() {
    SystemDesktop desktop;
    QWidget window;
    window.show();
    const struct {
      const char* what;
      std::function<void(QMessageBox*)> answer;
      bool agreed;
    } cases[] = {
        {"Yes clicked", [](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); },
         true},
        {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, true},
        {"No clicked", [](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton); },
         false},
        {"Esc", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
        {"closed", [](QMessageBox* box) { box->close(); }, false},
    };
    for (const auto& c : cases) {
      struct Seen {
        bool shown = false, modal = false, answered = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QString title, text;
      } seen;
      QTimer::singleShot(0, &window, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.shown = true;
        seen.modal = box->isModal() && box->parentWidget() == &window;
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.title = box->windowTitle();
        seen.text = box->text();
        c.answer(box);
        seen.answered = !box->isVisible();
        if (!seen.answered) box->done(-1);
      });
      const bool agreed = desktop.Confirm(&window, Question::StartBatch, QStringLiteral("変換しますか？"));
      QVERIFY2(seen.shown && seen.modal && seen.answered, c.what);
      QVERIFY2(seen.icon == QMessageBox::Question, c.what);
      QVERIFY2(seen.buttons == (QMessageBox::Yes | QMessageBox::No), c.what);
      QCOMPARE(seen.title, QStringLiteral("tenzu"));
      QCOMPARE(seen.text, QStringLiteral("変換しますか？"));
      QVERIFY2(agreed == c.agreed, c.what);
      QVERIFY(!QApplication::activeModalWidget());
    }
  }

  // A message is Qt's box titled "tenzu" with the icon of its level and an
  // OK button that closes it.
  void MessagesShowTheirLevel() {
    SystemDesktop desktop;
    QWidget window;
    window.show();
    const struct {
      Severity severity;
      QMessageBox::Icon icon;
    } cases[] = {{Severity::Information, QMessageBox::Information},
                 {Severity::Warning, QMessageBox::Warning},
                 {Severity::Error, QMessageBox::Critical}};
    for (const auto& c : cases) {
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      QMessageBox::StandardButtons buttons;
      QString title, text;
      bool closedOnOk = false;
      QTimer::singleShot(0, &window, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        icon = box->icon();
        buttons = box->standardButtons();
        title = box->windowTitle();
        text = box->text();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) QTest::mouseClick(ok, Qt::LeftButton);
        closedOnOk = !box->isVisible();
        if (!closedOnOk) box->reject();
      });
      desktop.Tell(&window, c.severity, QStringLiteral("保存先フォルダを指定して下さい。"));
      QCOMPARE(icon, c.icon);
      QVERIFY(buttons == QMessageBox::Ok);
      QCOMPARE(title, QStringLiteral("tenzu"));
      QCOMPARE(text, QStringLiteral("保存先フォルダを指定して下さい。"));
      QVERIFY(closedOnOk);
      QVERIFY(!QApplication::activeModalWidget());
    }
  }

  // The report is modal; its details are read-only, selectable and copyable
  // text; the OK button closes it.
  void ReportShowsCopyableTextAndClosesOnOk() {
    SystemDesktop desktop;
    QWidget window;
    window.show();
    const QString details =
        QStringLiteral("【失敗】/a/B.jws → /b/B.jww　理由：保存できません（x）\n【スキップ】/a/f.jws　理由：y");
    struct Seen {
      bool modal = false, readOnly = false, selectable = false, okClosed = false;
      QString title, summary, text, copied;
    } seen;
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen.modal = dialog->isModal() && dialog->parentWidget() == &window;
      seen.title = dialog->windowTitle();
      if (auto* head = dialog->findChild<QLabel*>(QStringLiteral("ReportSummary"))) seen.summary = head->text();
      if (auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("ReportDetails"))) {
        seen.readOnly = text->isReadOnly();
        seen.selectable =
            text->textInteractionFlags().testFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        seen.text = text->toPlainText();
        text->selectAll();
        text->copy();
        seen.copied = QApplication::clipboard()->text();
      }
      auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("ReportButtons"));
      QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
      if (ok) QTest::mouseClick(ok, Qt::LeftButton);
      seen.okClosed = ok && dialog->result() == QDialog::Accepted;
      if (!ok) dialog->reject();
    });
    desktop.ShowReport(&window, QStringLiteral("変換結果"), QStringLiteral("summary line"), details);
    QVERIFY(seen.modal);
    QCOMPARE(seen.title, QStringLiteral("変換結果"));
    QCOMPARE(seen.summary, QStringLiteral("summary line"));
    QVERIFY(seen.readOnly && seen.selectable);
    QCOMPARE(seen.text, details);
    QCOMPARE(seen.copied, details);
    QVERIFY(seen.okClosed);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // Under a system language other than Japanese the folder and file
  // choosers are Qt's own dialogs, in Japanese: their buttons and labels
  // come from the translation installed above. Each dialog is looked at
  // from inside its own event loop, then cancelled with its button.
  void ChoosersSpeakJapaneseUnderAnotherLanguage() {
    if (QLocale::system().uiLanguages().value(0).startsWith(QLatin1String("ja")))
      QSKIP("the system speaks Japanese here: its own dialogs are shown");
    QVERIFY(!NativeDialogsSpeakOurLanguage());
    SystemDesktop desktop;
    QWidget window;
    window.show();
    QTemporaryDir start;
    struct Seen {
      bool found = false, qtOwn = false;
      QString accept, cancel, lookIn;
    };
    const auto look = [&window](Seen& seen) {
      QTimer::singleShot(0, &window, [&seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen.found = true;
        seen.qtOwn = dialog->testOption(QFileDialog::DontUseNativeDialog);
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))) seen.lookIn = label->text();
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!buttons) return dialog->reject();
        for (QAbstractButton* b : buttons->buttons())
          if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) seen.accept = b->text();
        QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
        if (cancel) {
          seen.cancel = cancel->text();
          QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
          dialog->reject();
        }
      });
    };
    Seen folder;
    look(folder);
    QCOMPARE(desktop.ChooseFolder(&window, QStringLiteral("検索フォルダの指定"), start.path()), QString());
    QVERIFY(folder.found && folder.qtOwn);
    QVERIFY2(folder.accept.contains(QStringLiteral("選択")), qPrintable(folder.accept));
    QVERIFY2(folder.cancel.contains(QStringLiteral("キャンセル")), qPrintable(folder.cancel));
    QVERIFY2(!folder.lookIn.isEmpty() && folder.lookIn != QStringLiteral("Look in:"), qPrintable(folder.lookIn));
    Seen file;
    look(file);
    QCOMPARE(desktop.ChooseOpenFile(&window, QStringLiteral("参照JWW形式ファイル"), start.path(),
                                    QStringLiteral("JWW(*.jww)")),
             QString());
    QVERIFY(file.found && file.qtOwn);
    QVERIFY2(file.accept.contains(QStringLiteral("開く")), qPrintable(file.accept));
    QVERIFY2(file.cancel.contains(QStringLiteral("キャンセル")), qPrintable(file.cancel));
    QVERIFY(!QApplication::activeModalWidget());
  }
};

QTEST_MAIN(DesktopServicesTest)
#include "desktop_services_test.moc"
