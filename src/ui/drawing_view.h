// The preview pane: one drawing on white paper, fitted to the pane when it
// arrives, with zoom (wheel, around the pointer), pan (drag) and fit again
// (double-click, or the Home key). Pictures are painted on a worker thread:
// while one is made the last picture is shown moved and scaled to the new
// view, so the pane answers at once even for a drawing of millions of lines.
// Without a drawing it shows a line of text (what is loading, or why a file
// cannot be shown). A drawing shown in part (larger than can be drawn, see
// DrawingLimits) says so in the pane's corner. A picture no longer wanted
// (the view changed, the pane closed) stops being painted at once.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QTransform>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "drawing/drawing.h"

namespace tenzu {

class DrawingView : public QWidget {
  Q_OBJECT
 public:
  explicit DrawingView(QWidget* parent = nullptr);
  ~DrawingView() override;

  // Shows `drawing`, fitted to the pane.
  void SetDrawing(std::shared_ptr<const Drawing> drawing);
  // Shows no drawing, only `text`.
  void SetMessage(const QString& text);

  bool HasDrawing() const { return drawing_ != nullptr; }
  // The note in the corner: empty, or what says the drawing is shown in part.
  QString Note() const;
  QString Message() const { return message_; }
  // Paper millimetres to pane pixels.
  const QTransform& View() const { return view_; }
  // True once the picture of the current view has been painted.
  bool PictureCurrent() const { return picture_.isNull() ? false : pictureView_ == view_ && pictureSize_ == size(); }

  // Fits the whole drawing into the pane.
  void FitToPane();

  // Called on the painting thread when a picture's painting ends
  // (`cancelled` when it stopped because it was no longer wanted); tests
  // watch with it. Set before the drawing.
  std::function<void(bool cancelled)> OnPictureEnded;

 signals:
  // A picture of the current view has arrived and is shown.
  void pictureReady();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Asks for a picture of the current view (soon, once changes settle).
  void RequestPicture();
  void StartPicture();

  std::shared_ptr<const Drawing> drawing_;
  QString message_;
  QTransform view_;
  bool fitted_ = false;  // the view follows the pane's size until the user zooms or pans
  QImage picture_;       // the last picture made
  QTransform pictureView_;
  QSize pictureSize_;
  std::shared_ptr<std::atomic<int>> generation_ = std::make_shared<std::atomic<int>>(0);
  QThreadPool painter_;  // one worker: pictures are made one at a time, the last asked for wins
  QTimer settle_;
  bool dragging_ = false;
  QPoint dragFrom_;
};

}  // namespace tenzu
