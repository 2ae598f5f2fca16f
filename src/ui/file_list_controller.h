// Lists a folder's files in the background into the file list's model, and
// keeps the list's sort. A new listing replaces the one running (whose rows
// are never shown); Stop ends the running listing early and shows the rows
// read until then. The window shows what it is told and keeps the selection.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "browse/file_list.h"
#include "ui/background_jobs.h"

namespace tenzu {

class FileListModel;

class FileListController : public QObject {
  Q_OBJECT
 public:
  // Fills `model`, which outlives this.
  explicit FileListController(FileListModel& model, QObject* parent = nullptr);
  ~FileListController() override;

  // Lists the files of `folder` (bytes, ending with "/") that `filter`
  // takes; the model is emptied at once and filled when the listing ends.
  // `keep` names the files to select again once listed.
  void List(const std::string& folder, FileFilter filter, const std::vector<std::string>& keep = {});
  // The running listing ends at its next file and shows what it read.
  void Stop();
  // The running listing ends and shows nothing.
  void Drop();
  // Back to no folder listed: the model emptied, a running listing dropped.
  void Clear();
  bool Running() const { return jobs_.Running(); }

  // The folder listed or being listed (bytes); empty before the first listing.
  const std::string& Folder() const { return folder_; }
  // The full path (bytes) of the file at a list row; empty for no file.
  std::string FilePathAt(int row) const;

  // The sort every listing gets: by `column` (a FileColumn), or none (-1)
  // for the file system's order. Sorting the rows shown is the caller's,
  // through Resort.
  void SetSort(int column, bool descending);
  int SortColumn() const { return sortColumn_; }
  bool SortDescending() const { return sortDescending_; }
  // Sorts the rows shown by the sort set.
  void Resort();
  // Sizes are shown padded to this many characters (the size column's room).
  void SetSizeDigits(int digits) { sizeDigits_ = digits; }

  // Called on the worker before each file is read; tests hold a listing here.
  std::function<void()> OnStep;

 signals:
  // The listing of `folder` has ended: `files` rows, `complete` unless it
  // was stopped; `keptRows` are the rows of the files named to keep.
  void listed(const std::string& folder, int files, bool complete, const std::vector<int>& keptRows);

 private:
  struct Listing {
    std::vector<FileRow> Rows;
    bool Complete = true;
  };
  FileListModel& model_;
  std::string folder_;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
  int sizeDigits_ = 8;
  BackgroundJobs jobs_{this};
};

}  // namespace tenzu
