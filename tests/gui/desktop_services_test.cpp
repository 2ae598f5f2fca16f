// The system desktop's report dialog, its Qt texts in Japanese, and its Esc poll: Esc presses and releases seen by the
// application, a press between two polls not lost, presses from before a scan
// forgotten, and no other input acted on while a poll processes events.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "ui/desktop_services.h"
#include "ui/translations.h"
#include "ui/ui_fonts.h"

using namespace tenzu;

class DesktopServicesTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt's own buttons speak Japanese once the translations are installed.
  void StandardButtonsAreJapanese() {
    QVERIFY(InstallJapaneseTranslations(*QCoreApplication::instance()));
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

  // The report is modal; its details are read-only, selectable and copyable
  // text; the OK button closes it.
  void ReportShowsCopyableTextAndClosesOnOk() {
    SystemDesktop desktop;
    QWidget window;
    window.show();
    const QString details = QStringLiteral("【失敗】/a/B.jws → /b/B.jww　理由：保存できません（x）\n【スキップ】/a/f.jws　理由：y");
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
        seen.selectable = text->textInteractionFlags().testFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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

  void EscPollFollowsTheKey() {
    SystemDesktop desktop;
    QWidget window;
    window.show();
    QVERIFY(!desktop.EscPressed());
    QTest::keyPress(&window, Qt::Key_Escape);
    QVERIFY(desktop.EscPressed());
    QVERIFY(desktop.EscPressed());  // still down
    QTest::keyRelease(&window, Qt::Key_Escape);
    QVERIFY(!desktop.EscPressed());
    // Pressed and released between two polls: seen once.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(desktop.EscPressed());
    QVERIFY(!desktop.EscPressed());
    // Other keys do not count.
    QTest::keyClick(&window, Qt::Key_A);
    QVERIFY(!desktop.EscPressed());
    // A press from before the watch started is forgotten.
    QTest::keyClick(&window, Qt::Key_Escape);
    desktop.BeginEscWatch();
    QVERIFY(!desktop.EscPressed());
  }

  void PollProcessesEventsButSwallowsOtherInput() {
    SystemDesktop desktop;
    QPushButton button(QStringLiteral("x"));
    button.show();
    QSignalSpy pressed(&button, &QPushButton::pressed);
    const QPoint at = button.rect().center();
    auto postPress = [&] {
      QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at),
                                                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    };
    desktop.BeginEscWatch();
    postPress();
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QThread::msleep(15);
    QVERIFY(desktop.EscPressed());    // the poll processed the queued key press
    QCOMPARE(pressed.count(), 0);  // the queued click was not acted on
    // The same click outside a poll reaches the button.
    postPress();
    QCoreApplication::processEvents();
    QCOMPARE(pressed.count(), 1);
  }
};

QTEST_MAIN(DesktopServicesTest)
#include "desktop_services_test.moc"
