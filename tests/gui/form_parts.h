// Reaching the widgets of a window the way a user sees them: by object name,
// and driving them with mouse and key events.
#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <functional>
#include <type_traits>

#include "gui/step_gate.h"
#include "ui/file_list_model.h"
#include "ui/main_window.h"

namespace tenzu::testing {

// The child of `window` named `name`. Widgets must belong to `window` itself:
// a dialog owned by the window has widgets of the same names. A missing child
// ends the test program, naming what was looked for.
template <class T>
T* Part(const QWidget& window, const char* name) {
  for (T* child : window.findChildren<T*>(QString::fromLatin1(name))) {
    if constexpr (std::is_base_of_v<QWidget, T>) {
      // A dialog or a menu is a window of its own; other widgets sit in `window`.
      if (child->window() != &window && !child->isWindow()) continue;
    }
    return child;
  }
  qFatal("no %s named %s in %s", T::staticMetaObject.className(), name, qPrintable(window.objectName()));
}

// Whether the window runs work in the background (a scan, a listing, a batch).
inline bool Busy(const QWidget& window) {
  const auto* main = qobject_cast<const MainWindow*>(&window);
  return main && main->Busy();
}

// Waits until the window's background work has ended, as a user waits for
// the status bar to tell the result.
inline void Settle(const QWidget& window) {
  QVERIFY2(QTest::qWaitFor([&] { return !Busy(window); }, 60000), "the window's work did not end");
}

// Runs a command as a user would give it and waits for its result: a
// command given to an idle window is awaited until the work it started has
// ended; one given while work runs (Cancel, a click during a scan) returns
// at once.
template <class Command>
void AndWait(const QWidget& window, Command command) {
  const bool wasIdle = !Busy(window);
  command();
  if (wasIdle) Settle(window);
}

// The menu command named `name` chosen, as a click on its menu entry does.
inline void Choose(const QWidget& window, const char* name) {
  AndWait(window, [&] { Part<QAction>(window, name)->trigger(); });
}

// A left click on a widget's middle.
inline void Click(const QWidget& window, const char* name) {
  AndWait(window, [&] { QTest::mouseClick(Part<QWidget>(window, name), Qt::LeftButton); });
}

// The file list's rows.
inline FileListModel* FileList(const QWidget& window) {
  return qobject_cast<FileListModel*>(Part<QTableView>(window, "fileTable")->model());
}

// The list row of the file named `name`; -1 when it is not listed.
inline int RowOf(const QWidget& window, const QString& name) {
  const FileListModel* list = FileList(window);
  for (int r = 0; r < list->FileRowCount(); ++r)
    if (list->CellText(r, ColName) == name) return r;
  return -1;
}

// The names of the selected files, in list order.
inline QStringList SelectedNames(const QWidget& window) {
  QList<int> rows;
  for (const QModelIndex& index : Part<QTableView>(window, "fileTable")->selectionModel()->selectedRows())
    rows << index.row();
  std::sort(rows.begin(), rows.end());
  QStringList names;
  for (int row : rows) names << FileList(window)->CellText(row, ColName);
  return names;
}

inline QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& text) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0) == text) return *it;
  return nullptr;
}

// A click on the tree node with that text, its parents opened first as the
// user would open them. False when there is no such node.
inline bool ClickNode(const QWidget& window, const QString& text) {
  auto* tree = Part<QTreeWidget>(window, "folderTree");
  QTreeWidgetItem* node = FindNode(tree, text);
  if (!node) return false;
  tree->scrollToItem(node);
  AndWait(window,
          [&] { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center()); });
  return tree->currentItem() == node;
}

// A click on the middle of a grid row's first cell, with `modifiers`.
inline void ClickRow(const QWidget& window, int row, Qt::KeyboardModifiers modifiers = {}) {
  auto* grid = Part<QTableView>(window, "fileTable");
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                    grid->visualRect(grid->model()->index(row, 0)).center());
}

// A double click on a grid row's first cell, as the mouse delivers it: a
// click, then the double click and its release.
inline void DoubleClickRow(const QWidget& window, int row) {
  auto* grid = Part<QTableView>(window, "fileTable");
  const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
}

// A click at (x, y) in the grid's header row coordinates.
inline void ClickHeader(const QWidget& window, int x, int y) {
  QHeaderView* header = Part<QTableView>(window, "fileTable")->horizontalHeader();
  AndWait(window, [&] { QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, y)); });
}

// A drag of `data` dropped on the window's middle, as a file manager
// delivers it: the window must take the drag, and its work is awaited.
inline void DropData(QWidget& window, const QMimeData& data) {
  const QPoint at = window.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  AndWait(window, [&] { QApplication::sendEvent(&window, &drop); });
}

// A key pressed on a widget of `window`, waited for as a command (AndWait).
inline void KeyClick(const QWidget& window, QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  AndWait(window, [&] { QTest::keyClick(target, key, modifiers); });
}

}  // namespace tenzu::testing
