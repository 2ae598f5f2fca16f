/*
 * Fills a tile's style option with the file's picture, or a waiting frame, as its icon, for the
 * base class to lay out and paint. paint then builds the same option again to find where the icon
 * landed and outlines it. The pixmap stores are mutable because Qt's overrides are const.
 */
#include "ui/thumbnail_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "ui/file_list_model.h"

namespace tenzu {

namespace {

// A light frame the size of a picture: the tile keeps its shape while the
// picture is made.
QPixmap WaitingFrame(QSize size) {
  // An empty size would give a null pixmap, which QPainter cannot paint on.
  QPixmap frame(size.expandedTo(QSize(1, 1)));
  frame.fill(Qt::transparent);
  QPainter painter(&frame);
  painter.setPen(QColor(200, 200, 200));
  // A one-pixel outline reaches one pixel past its rectangle, hence the -1 to keep it inside the
  // pixmap.
  painter.drawRect(frame.rect().adjusted(0, 0, -1, -1));
  return frame;
}

}  // namespace

void ThumbnailDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  ElidedTextDelegate::initStyleOption(option, index);
  if (option->text.isEmpty()) return;  // the empty row of an empty list
  option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
  const QVariant picture = index.data(FileListModel::kThumbnailRole);
  option->features |= QStyleOptionViewItem::HasDecoration;
  if (picture.isValid()) {
    const QImage image = picture.value<QImage>();
    // A changed image has a new cache key, so an outdated pixmap is never found here.
    QPixmap* pixmap = pixmaps_.object(image.cacheKey());
    if (!pixmap) {
      pixmap = new QPixmap(QPixmap::fromImage(image));
      // The cache owns the pixmap and may delete it on a later insert; the icon below takes its
      // own shared copy.
      pixmaps_.insert(image.cacheKey(), pixmap);
    }
    option->icon = QIcon(*pixmap);
  } else {
    if (waitingFrame_.size() != option->decorationSize) waitingFrame_ = WaitingFrame(option->decorationSize);
    option->icon = QIcon(waitingFrame_);
  }
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  ElidedTextDelegate::paint(painter, option, index);
  if (!index.data(FileListModel::kThumbnailRole).isValid()) return;
  QStyleOptionViewItem tile = option;
  // The option passed in lacks this tile's text and icon, which the style needs to place the
  // decoration.
  initStyleOption(&tile, index);
  const QWidget* widget = tile.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  // The picture is drawn centred in the decoration area at its own proportions.
  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &tile, widget);
  const QSize shown = tile.icon.actualSize(area.size());
  QRect frame(QPoint(0, 0), shown);
  frame.moveCenter(area.center());
  painter->save();
  painter->setPen(QColor(190, 190, 190));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(frame.adjusted(0, 0, -1, -1));
  painter->restore();
}

}  // namespace tenzu
