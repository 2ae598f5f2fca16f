// Keeps the pictures of a file list coming while its grid shows: asks a
// ThumbnailGenerator for the listed files that have none yet, those in view
// first, and places each picture that arrives for the listed folder in the
// model. A new listing starts over (the old list's pictures never reach
// it); a new order keeps the pictures that arrived. Switched off (the grid
// hidden), what was asked for is dropped and nothing more is made. The
// generator, with its worker threads, is made when first needed.
#pragma once

#include <QImage>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "ui/thumbnail_generator.h"

namespace tenzu {

class FileListModel;

class ThumbnailUpdater : public QObject {
  Q_OBJECT
 public:
  // Pictures for the rows of `model`, which lists the files of the folder
  // `listedFolder` gives (bytes, ending with "/"; empty when none is listed).
  ThumbnailUpdater(FileListModel& model, std::function<std::string()> listedFolder, QObject* parent = nullptr);

  // On: the pictures the list lacks are asked for. Off: dropped, and none made.
  void SetActive(bool on);
  bool Active() const { return active_; }
  // The grid shows `count` rows from `first`: their pictures come next.
  void ShowRows(int first, int count);

  // Makes the generator, with this as its parent; by default on the
  // desktop's cache, at the screen's size, one worker per core. Tests give
  // their own cache, workers and hooks. Set before the first picture.
  std::function<ThumbnailGenerator*(QObject* parent)> MakeGenerator;

 private:
  void StartList();
  void ReorderList();
  void OnThumbnailReady(const std::string& path, const QImage& picture);
  // The full paths of the rows that have no picture yet, noted in queuedRows_.
  std::vector<std::string> QueueRowsWithoutPicture();

  FileListModel& model_;
  std::function<std::string()> listedFolder_;
  ThumbnailGenerator* generator_ = nullptr;
  bool active_ = false;
  std::vector<int> queuedRows_;  // the rows whose pictures were asked for, in list order
  int firstInView_ = 0, countInView_ = 0;
};

}  // namespace tenzu
