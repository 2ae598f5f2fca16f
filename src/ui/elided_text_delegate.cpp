/*
 * Decides at hover time whether a cell's text is cut short, by measuring it against the text area
 * the style gives. helpEvent asks IsElided and either shows the whole text or hides the tooltip.
 */
#include "ui/elided_text_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace tenzu {

bool ElidedTextDelegate::IsElided(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  // Fills in the index's text and font, which the measuring below needs.
  initStyleOption(&cell, index);
  if (cell.text.isEmpty()) return false;
  const QWidget* widget = cell.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
  // The style keeps a margin of its own on each side of the text.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  return cell.fontMetrics.horizontalAdvance(cell.text) > area.width() - 2 * margin;
}

bool ElidedTextDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  if (!event || !view || event->type() != QEvent::ToolTip) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  if (index.isValid() && IsElided(option, index)) {
    // The cell's rectangle bounds the tooltip: it goes away once the mouse leaves that cell.
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                       view->visualRect(index));
  } else {
    QToolTip::hideText();
  }
  // Handled in both cases, so the view does not pass the event on.
  return true;
}

}  // namespace tenzu
