// The main window and the settings dialog laid out whole: every shown label,
// button and box has the room its text needs, no two of them overlap and
// none reaches past its parent, at the default size, at the smallest size
// the layouts allow and during a batch. Registered once more for each screen
// scale the users' screens have (QT_SCALE_FACTOR 1.5 and 2), where rounding
// to device pixels could cut what fits at 1.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "gui/fake_desktop.h"
#include "gui/form_parts.h"
#include "ui/conversion_settings_dialog.h"
#include "ui/main_window.h"
#include "ui/main_window_widgets.h"

using namespace tenzu;
using tenzu::testing::FakeDesktop;
using tenzu::testing::Part;

namespace {

// The shown widgets the program made and named, in `top` (Qt's own inner
// parts are unnamed or named "qt_…"; other windows are left out).
QList<QWidget*> ShownParts(QWidget& top) {
  QList<QWidget*> parts;
  for (QWidget* w : top.findChildren<QWidget*>()) {
    if (w->isWindow() || w->window() != &top || !w->isVisible()) continue;
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    parts << w;
  }
  return parts;
}

QString Where(const QWidget* w) {
  const QRect g = w->geometry();
  return QStringLiteral("%1 (%2,%3 %4x%5)").arg(w->objectName()).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

// The size a part needs to show its text whole: a label's or a button's whole
// text, a combo box's longest item, a line edit's height (its text scrolls
// sideways), a group's caption and items.
QSize Needed(const QWidget* w) {
  if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w))
    return w->sizeHint();
  if (qobject_cast<const QLineEdit*>(w)) return {w->minimumSizeHint().width(), w->sizeHint().height()};
  return w->minimumSizeHint().expandedTo(w->minimumSize());
}

// What is cut off or overlaps in `top`, one line each.
QStringList LayoutFaults(QWidget& top) {
  QStringList faults;
  const QList<QWidget*> parts = ShownParts(top);
  for (const QWidget* w : parts) {
    const QSize needed = Needed(w);
    if (w->width() < needed.width() || w->height() < needed.height())
      faults << QStringLiteral("%1 needs %2x%3").arg(Where(w)).arg(needed.width()).arg(needed.height());
    if (!w->parentWidget()->rect().contains(w->geometry()))
      faults << QStringLiteral("%1 reaches past %2").arg(Where(w), Where(w->parentWidget()));
    if (!top.rect().contains(QRect(w->mapTo(&top, QPoint(0, 0)), w->size())))
      faults << QStringLiteral("%1 reaches past the window").arg(Where(w));
  }
  for (int i = 0; i < parts.size(); ++i)
    for (int j = i + 1; j < parts.size(); ++j)
      if (parts[i]->parentWidget() == parts[j]->parentWidget() && parts[i]->geometry().intersects(parts[j]->geometry()))
        faults << QStringLiteral("%1 overlaps %2").arg(Where(parts[i]), Where(parts[j]));
  return faults;
}

// Lets the layouts apply a resize.
void Settle(QWidget& top) {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  if (top.layout()) top.layout()->activate();
}

// The named widgets among `names` in the order Tab visits them from the first.
QStringList TabOrder(QWidget& top, const QStringList& names) {
  QStringList order;
  QWidget* first = Part<QWidget>(top, qPrintable(names.first()));
  QWidget* w = first;
  do {
    if (names.contains(w->objectName()) && (w->focusPolicy() & Qt::TabFocus) && !order.contains(w->objectName()))
      order << w->objectName();
    w = w->nextInFocusChain();
  } while (w != first);
  return order;
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  // The runs under QT_SCALE_FACTOR test at that scale, not at 1.
  void TheScreenScaleIsTheOneAsked() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const double asked =
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    QCOMPARE(form.devicePixelRatioF(), asked);
  }

  void MainWindowShowsEverythingWhole() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* progress = Part<QProgressBar>(form, "batchProgressBar");
    auto* cancel = Part<QPushButton>(form, "cancelButton");
    const int statusHeight = form.statusBar()->height();
    const QSize least = form.minimumSizeHint();
    const struct {
      const char* name;
      QSize size;
      bool batch;
    } cases[] = {
        {"default size", form.size(), false},
        {"smallest size", least, false},
        {"smallest size during a batch", least, true},
        {"wide and low", QSize(least.width() * 3, least.height()), true},
    };
    for (const auto& c : cases) {
      form.resize(c.size);
      progress->setVisible(c.batch);
      cancel->setVisible(c.batch);
      Settle(form);
      QCOMPARE(form.size(), c.size);
      const QStringList faults = LayoutFaults(form);
      QVERIFY2(faults.isEmpty(), qPrintable(QString::fromLatin1(c.name) + ":\n" + faults.join('\n')));
      // The status bar keeps its height when the batch's widgets come and go.
      QCOMPARE(form.statusBar()->height(), statusHeight);
      // A few rows of the list stay in view.
      auto* table = Part<QTableView>(form, "fileTable");
      QVERIFY2(table->viewport()->height() >= 4 * table->verticalHeader()->defaultSectionSize(), c.name);
    }
    // In a wider window the batch's widgets keep their own widths at the bar's
    // end: the width gained goes to the status text, and a text of thirty
    // full-width characters shows whole.
    form.resize(least);
    Settle(form);
    const int textEnd = progress->x();
    form.resize(least.width() * 3, least.height());
    Settle(form);
    QVERIFY(progress->isVisible() && cancel->isVisible());
    QCOMPARE(progress->x() - textEnd, form.width() - least.width());
    const QStatusBar* status = form.statusBar();
    const int thirty = status->fontMetrics().horizontalAdvance(QString(30, QChar(0x3042)));
    QVERIFY2(progress->x() - 12 >= thirty, qPrintable(Where(progress)));
    QVERIFY(cancel->x() > progress->x() + progress->width() && cancel->x() + cancel->width() <= status->width());
    // The window cannot be made smaller than that.
    form.resize(least.width() / 2, least.height() / 2);
    Settle(form);
    QCOMPARE(form.size(), least);
  }

  // Where things are: the tree under the search folder box on the left; the
  // command bar's two rows above the list, "変換" beside both; the preview
  // pane right of the list.
  void MainWindowPartsInTheirPlaces() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto at = [&form](const char* name) {
      QWidget* w = Part<QWidget>(form, name);
      return QRect(w->mapTo(&form, QPoint(0, 0)), w->size());
    };
    const QRect search = at("searchFolderEdit"), tree = at("folderTree"), left = at("leftPanel");
    QCOMPARE(search.left(), left.left());
    QCOMPARE(search.width(), left.width());  // the box spans the pane, whatever its width
    QVERIFY(search.bottom() < tree.top());
    QVERIFY(left.right() < at("rightPanel").left());
    const QRect typeLabel = at("fileTypeLabel"), combo = at("fileTypeCombo"), all = at("selectAllButton"),
                settings = at("settingsButton"), convert = at("convertButton"), saveLabel = at("saveFolderLabel"),
                save = at("saveFolderEdit"), choose = at("chooseSaveFolderButton"), list = at("fileTable");
    // First row, left to right.
    QVERIFY(typeLabel.right() < combo.left() && combo.right() < all.left() && all.right() < settings.left() &&
            settings.right() < convert.left());
    // Second row under the first, its box lined up with the file type box.
    QVERIFY(saveLabel.top() > typeLabel.bottom() && save.top() > combo.bottom());
    QCOMPARE(save.left(), combo.left());
    QCOMPARE(saveLabel.left(), typeLabel.left());
    QVERIFY(save.right() < choose.left() && choose.right() < convert.left());
    QCOMPARE(choose.right(), settings.right());
    // "変換" as high as both rows; the list below them all.
    QVERIFY(convert.top() <= all.top() && convert.bottom() >= save.bottom());
    QVERIFY(list.top() > convert.bottom() && list.top() > choose.bottom());
    QVERIFY(at("previewPane").left() > list.right());

    // The splitter moved: the search folder box follows the pane's width.
    form.resize(form.minimumSizeHint().width() + 400, form.height());
    Settle(form);
    auto* splitter = Part<QSplitter>(form, "splitter");
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    splitter->setSizes({300, total - 300});
    Settle(form);
    QCOMPARE(at("searchFolderEdit").width(), at("leftPanel").width());
    QCOMPARE(at("leftPanel").width(), 300);
  }

  void MainWindowTabOrder() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    const QStringList order = {"searchFolderEdit", "folderTree",    "fileTypeCombo",  "selectAllButton",
                               "settingsButton",   "convertButton", "saveFolderEdit", "chooseSaveFolderButton",
                               "fileTable"};
    QCOMPARE(TabOrder(form, order), order);
  }

  void SettingsDialogShowsEverythingWhole() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    auto& dialog = *Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Settle(dialog);
    const QStringList faults = LayoutFaults(dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // Sized by its contents and kept so.
    QCOMPARE(dialog.size(), dialog.sizeHint());
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    dialog.reject();
  }

  // The scale group's items one under the other, the 1/N box on the first
  // item's line right of it, OK and Cancel right of the group, the note about
  // clearing beside the last item.
  void SettingsDialogPartsInTheirPlaces() {
    FakeDesktop desktop;
    MainWindow form(desktop);
    form.show();
    auto& dialog = *Part<ConversionSettingsDialog>(form, "ConversionSettingsDialog");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto at = [&dialog](const char* name) {
      QWidget* w = Part<QWidget>(dialog, name);
      return QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size());
    };
    const QRect label = at("referenceLabel"), choose = at("chooseReferenceButton"), clear = at("clearReferenceButton"),
                paper = at("paperNoteLabel"), file = at("referenceFileEdit"), hint = at("referenceHintLabel"),
                warning = at("referenceWarningLabel"), box = at("scaleModeBox"), first = at("scaleMode0"),
                second = at("scaleMode1"), third = at("scaleMode2"), scale = at("fixedScaleEdit"), ok = at("okButton"),
                cancel = at("cancelButton"), clearNote = at("clearNoteLabel"), coordinates = at("coordinatesNoteLabel");
    QVERIFY(label.right() < choose.left() && choose.right() < clear.left() && clear.right() < paper.left());
    QVERIFY(file.top() > choose.bottom() && hint.top() > file.bottom() && warning.top() > hint.bottom());
    QVERIFY(box.top() > warning.bottom());
    QVERIFY(first.bottom() < second.top() && second.bottom() < third.top());
    QVERIFY(box.contains(scale) && scale.left() > first.right());
    QVERIFY(scale.top() <= first.center().y() && scale.bottom() >= first.center().y());
    QVERIFY(ok.left() > box.right() && ok.right() < cancel.left() && ok.top() == cancel.top());
    QVERIFY(clearNote.left() > box.right() && clearNote.top() > ok.bottom());
    QVERIFY(clearNote.top() <= third.bottom() && clearNote.bottom() >= third.top());
    QVERIFY(coordinates.top() > box.bottom());
    // The reference box spans the dialog's width, as the note at its foot does.
    QVERIFY(file.width() >= coordinates.width());
    dialog.reject();
  }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
