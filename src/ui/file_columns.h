// The file list's column widths: the memo column takes the width the other
// columns leave, and neither the name nor the memo column becomes narrower
// than a readable minimum, whatever the window's width, a drag on a border
// or the widths saved; the horizontal scroll bar shows the rest.
#pragma once

#include <QObject>

class QFontMetrics;
class QTableView;

namespace tenzu {

// About 12 full-width characters of the list's font for the name, 8 for
// the memo, with the cell's margins.
int NameColumnMinimum(const QFontMetrics& metrics);
int MemoColumnMinimum(const QFontMetrics& metrics);

class FileColumnWidths : public QObject {
  Q_OBJECT
 public:
  // Follows the table's viewport and its header's sections; a child of the table.
  explicit FileColumnWidths(QTableView* table);

  // The name at least its minimum; the memo the free width, at least its minimum.
  void Fit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableView* table_;
  bool fitting_ = false;
};

}  // namespace tenzu
