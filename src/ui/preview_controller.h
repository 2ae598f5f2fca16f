// What the preview pane shows: it follows the list's current file while the
// pane is shown, reading JWW and JWS drawings through a PreviewLoader, and
// says in a line of text what is loading or why nothing can be shown. Knows
// no widget: the window feeds it the current file and the pane's state, and
// shows what it signals.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "drawing/drawing.h"

namespace tenzu {

class PreviewLoader;

class PreviewController : public QObject {
  Q_OBJECT
 public:
  static const QString kLoadingText;
  static const QString kNoFileText;
  static const QString kNotDrawableText;
  // Put before the reader's cause: 表示できません：<cause>.
  static const QString kFailedPrefix;

  explicit PreviewController(QObject* parent = nullptr, DrawingLimits limits = {});

  // The list's current file: its full path (bytes) and its kind as listed
  // (".JWW"); an empty path when there is none.
  void SetCurrentFile(const std::string& path, const std::string& kind);
  // The pane shown or hidden. Hidden, nothing is read; shown again, the
  // current file is read anew.
  void SetPaneShown(bool shown);
  bool PaneShown() const { return paneShown_; }

  // The loader, whose hooks tests set.
  PreviewLoader& Loader() { return *loader_; }

 signals:
  // The pane shows no drawing, only `text`.
  void messageChanged(const QString& text);
  // The pane shows `drawing`, the current file's.
  void drawingReady(std::shared_ptr<const tenzu::Drawing> drawing);

 private:
  void ShowCurrentFile();
  void OnLoaded(const QString& path, std::shared_ptr<const Drawing> drawing, const QString& reason);

  PreviewLoader* loader_;
  std::string currentPath_;
  std::string currentKind_;
  bool paneShown_ = false;
  QString shownPath_;  // the file the pane shows or loads; empty while hidden
};

}  // namespace tenzu
