// Draws the file list's cells as the view does, and shows a cell's whole
// text as its tooltip only when the cell shows it cut short with "…".
#pragma once

#include <QStyledItemDelegate>

namespace tenzu {

class ElidedTextDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // True when the cell's text does not fit its text area and is drawn elided.
  bool IsElided(const QStyleOptionViewItem& option, const QModelIndex& index) const;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace tenzu
