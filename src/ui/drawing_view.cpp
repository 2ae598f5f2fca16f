#include "ui/drawing_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>
#include <new>

#include "render/drawing_painter.h"

namespace tenzu {

namespace {
// A wheel notch (120 units) zooms by this factor.
constexpr double kZoomPerNotch = 1.25;
// Views are asked for this long after the last change, so that a turn of the
// wheel or a drag asks for one picture, not one per event.
constexpr int kSettleMs = 40;
// How far one may zoom in or out from the fitted view.
constexpr double kMaxZoom = 1000, kMinZoom = 0.01;
const QString kShownInPart = QStringLiteral("一部のみ表示（図面が大きすぎるため）");
}  // namespace

QString DrawingView::Note() const { return drawing_ && drawing_->shownInPart ? kShownInPart : QString(); }

DrawingView::DrawingView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  painter_.setMaxThreadCount(1);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &DrawingView::StartPicture);
}

DrawingView::~DrawingView() {
  ++*generation_;
  painter_.clear();
  painter_.waitForDone();
}

void DrawingView::SetDrawing(std::shared_ptr<const Drawing> drawing) {
  drawing_ = std::move(drawing);
  message_.clear();
  picture_ = QImage();
  FitToPane();
}

void DrawingView::SetMessage(const QString& text) {
  ++*generation_;
  drawing_.reset();
  picture_ = QImage();
  message_ = text;
  update();
}

void DrawingView::FitToPane() {
  fitted_ = true;
  view_ = drawing_ ? FitPaper(drawing_->bounds, QRectF(rect())) : QTransform();
  RequestPicture();
}

void DrawingView::RequestPicture() {
  update();
  if (!drawing_ || width() <= 0 || height() <= 0) return;
  ++*generation_;  // a picture under way for an older view is no longer wanted
  settle_.start();
}

void DrawingView::StartPicture() {
  if (!drawing_) return;
  const int generation = *generation_;
  const std::shared_ptr<const Drawing> drawing = drawing_;
  const QTransform view = view_;
  const QSize size = this->size() * devicePixelRatioF();
  const double ratio = devicePixelRatioF();
  const std::shared_ptr<std::atomic<int>> current = generation_;
  QPointer<DrawingView> self(this);
  painter_.clear();
  painter_.start([=, ended = OnPictureEnded] {
    if (*current != generation) return;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    bool whole = false;
    if (!image.isNull()) {  // a picture of this size may not fit in the memory left
      image.fill(Qt::white);
      PaintOptions options;
      options.cancelled = [current, generation] { return *current != generation; };
      try {
        QPainter painter(&image);
        whole = PaintDrawing(painter, *drawing, view * QTransform::fromScale(ratio, ratio), options);
      } catch (const std::bad_alloc&) {
        whole = false;  // the last picture stays, moved and scaled
      }
    }
    if (ended) ended(!whole);
    if (!whole) return;
    image.setDevicePixelRatio(ratio);
    if (*current != generation) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, image, view, generation, current] {
          if (!self || *current != generation) return;
          self->picture_ = image;
          self->pictureView_ = view;
          self->pictureSize_ = self->size();
          self->update();
          emit self->pictureReady();
        },
        Qt::QueuedConnection);
  });
}

void DrawingView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // The pane's edge, so that the paper stands apart from the list beside it.
  const auto frame = [this, &painter] {
    painter.resetTransform();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  };
  if (!drawing_) {
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, message_);
    frame();
    return;
  }
  if (picture_.isNull()) {
    frame();
    return;
  }
  // The last picture, moved and scaled from the view it was made for to the
  // view shown now.
  bool invertible = false;
  const QTransform back = pictureView_.inverted(&invertible);
  if (!invertible) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, pictureView_ == view_);
  painter.setTransform(back * view_);
  painter.drawImage(QPointF(0, 0), picture_);
  const QString note = Note();
  if (!note.isEmpty()) {
    // Over the picture, in the lower left corner, on a patch of the paper.
    painter.resetTransform();
    const QRect box = painter.fontMetrics().boundingRect(note).adjusted(-4, -2, 4, 2);
    const QRect at(QPoint(6, height() - box.height() - 6), box.size());
    painter.fillRect(at, QColor(255, 255, 255, 230));
    painter.setPen(QColor(80, 80, 80));  // on the white paper whatever the theme
    painter.drawText(at, Qt::AlignCenter, note);
  }
  frame();
}

void DrawingView::resizeEvent(QResizeEvent*) {
  if (fitted_) {
    FitToPane();
  } else {
    RequestPicture();
  }
}

void DrawingView::wheelEvent(QWheelEvent* event) {
  if (!drawing_) return;
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0) return;
  double factor = std::pow(kZoomPerNotch, notches);
  // Zoom stays between limits measured against the fitted view.
  const double fitted = std::sqrt(std::abs(FitPaper(drawing_->bounds, QRectF(rect())).determinant()));
  const double now = std::sqrt(std::abs(view_.determinant()));
  if (fitted > 0 && now > 0) factor = std::clamp(now * factor, fitted * kMinZoom, fitted * kMaxZoom) / now;
  const QPointF at = event->position();
  // The paper point under the pointer stays under it.
  view_ = view_ * QTransform::fromTranslate(-at.x(), -at.y()) * QTransform::fromScale(factor, factor) *
          QTransform::fromTranslate(at.x(), at.y());
  fitted_ = false;
  RequestPicture();
  event->accept();
}

void DrawingView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    dragging_ = true;
    dragFrom_ = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
  }
}

void DrawingView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !drawing_) return;
  const QPoint at = event->position().toPoint();
  const QPoint moved = at - dragFrom_;
  dragFrom_ = at;
  if (moved.isNull()) return;
  view_ = view_ * QTransform::fromTranslate(moved.x(), moved.y());
  fitted_ = false;
  RequestPicture();
}

void DrawingView::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
  unsetCursor();
}

void DrawingView::mouseDoubleClickEvent(QMouseEvent*) { FitToPane(); }

void DrawingView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Home) {
    FitToPane();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tenzu
