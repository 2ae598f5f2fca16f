/*
 * Decides what the preview pane shows whenever the current file or the pane's visibility changes.
 * Both setters end in ShowCurrentFile, which either signals a message at once or hands the path to
 * the loader, whose answer comes back through OnLoaded. shownPath_ ties the two ends together.
 */
#include "ui/preview_controller.h"

#include "ui/path_names.h"
#include "ui/preview_loader.h"

namespace tenzu {

const QString PreviewController::kLoadingText = QStringLiteral("読み込み中…");
const QString PreviewController::kNoFileText = QStringLiteral("ファイルを選ぶと、ここに図面が表示されます。");
const QString PreviewController::kNotDrawableText = QStringLiteral("JWW・JWS 形式の図面だけが表示できます。");
const QString PreviewController::kFailedPrefix = QStringLiteral("表示できません：");

PreviewController::PreviewController(QObject* parent, DrawingLimits limits)
    : QObject(parent), loader_(new PreviewLoader(this, std::move(limits))) {
  connect(loader_, &PreviewLoader::loaded, this, &PreviewController::OnLoaded);
}

void PreviewController::SetCurrentFile(const std::string& path, const std::string& kind) {
  currentPath_ = path;
  currentKind_ = path.empty() ? std::string() : kind;
  ShowCurrentFile();
}

void PreviewController::SetPaneShown(bool shown) {
  paneShown_ = shown;
  if (shown) {
    ShowCurrentFile();
  } else {
    loader_->Cancel();
    // With no path remembered, the next showing does not take the file for one already shown, and
    // reads it again.
    shownPath_.clear();
  }
}

void PreviewController::ShowCurrentFile() {
  if (!paneShown_) return;
  const QString shown = PathText(currentPath_);
  // The same file again (the list sorted, the row clicked again) is not read again.
  if (shown == shownPath_ && !currentPath_.empty()) return;
  // Remembered before the request, since OnLoaded accepts only a result whose path equals this
  // one.
  shownPath_ = shown;
  if (currentPath_.empty()) {
    loader_->Cancel();
    emit messageChanged(kNoFileText);
    return;
  }
  if (currentKind_ != ".JWW" && currentKind_ != ".JWS") {
    loader_->Cancel();
    emit messageChanged(kNotDrawableText);
    return;
  }
  emit messageChanged(kLoadingText);
  loader_->Request(currentPath_);
}

void PreviewController::OnLoaded(const QString& path, std::shared_ptr<const Drawing> drawing, const QString& reason) {
  // A result for a file the pane has since left, or for a pane now hidden, is dropped here.
  if (path != shownPath_) return;
  if (drawing)
    emit drawingReady(std::move(drawing));
  else
    emit messageChanged(kFailedPrefix + reason);
}

}  // namespace tenzu
