// Draws a tile of the thumbnail grid: the file's picture above its name,
// centred (a cut name shows whole in its tooltip), or an empty frame while
// the picture is still being made.
#pragma once

#include <QCache>
#include <QPixmap>

#include "ui/elided_text_delegate.h"

namespace tenzu {

class ThumbnailDelegate : public ElidedTextDelegate {
  Q_OBJECT
 public:
  using ElidedTextDelegate::ElidedTextDelegate;

  // The tile as the style draws it, with a thin frame around the picture so
  // that the sheet's edge shows on the view's background.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  mutable QPixmap waitingFrame_;  // made again when the picture size changes
  // The pictures made into pixmaps once, by their images' cache keys.
  mutable QCache<qint64, QPixmap> pixmaps_{1024};
};

}  // namespace tenzu
