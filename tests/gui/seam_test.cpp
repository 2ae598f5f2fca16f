// The desktop seam's Esc poll: Esc presses and releases seen by the
// application, a press between two polls not lost, presses from before a scan
// forgotten, and no other input acted on while a poll processes events.
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "ui/seam.h"

using namespace tenzu;

class SeamTest : public QObject {
  Q_OBJECT
 private slots:
  void EscPollFollowsTheKey() {
    TDesktopSeam seam;
    QWidget window;
    window.show();
    QVERIFY(!seam.EscPressed());
    QTest::keyPress(&window, Qt::Key_Escape);
    QVERIFY(seam.EscPressed());
    QVERIFY(seam.EscPressed());  // still down
    QTest::keyRelease(&window, Qt::Key_Escape);
    QVERIFY(!seam.EscPressed());
    // Pressed and released between two polls: seen once.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(seam.EscPressed());
    QVERIFY(!seam.EscPressed());
    // Other keys do not count.
    QTest::keyClick(&window, Qt::Key_A);
    QVERIFY(!seam.EscPressed());
    // A press from before the watch started is forgotten.
    QTest::keyClick(&window, Qt::Key_Escape);
    seam.BeginEscWatch();
    QVERIFY(!seam.EscPressed());
  }

  void PollProcessesEventsButSwallowsOtherInput() {
    TDesktopSeam seam;
    QPushButton button(QStringLiteral("x"));
    button.show();
    QSignalSpy pressed(&button, &QPushButton::pressed);
    const QPoint at = button.rect().center();
    auto postPress = [&] {
      QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at),
                                                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    };
    seam.BeginEscWatch();
    postPress();
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QThread::msleep(15);
    QVERIFY(seam.EscPressed());    // the poll processed the queued key press
    QCOMPARE(pressed.count(), 0);  // the queued click was not acted on
    // The same click outside a poll reaches the button.
    postPress();
    QCoreApplication::processEvents();
    QCOMPARE(pressed.count(), 1);
  }
};

QTEST_MAIN(SeamTest)
#include "seam_test.moc"
