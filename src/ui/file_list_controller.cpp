/*
 * Runs listings on a worker and hands their rows to the model when they end. List empties the
 * model and starts the job; its result handler fills, sorts and announces, in that order, so the
 * kept rows are numbers in the sorted list. Sort and digit settings outlive a listing.
 */
#include "ui/file_list_controller.h"

#include "ui/file_list_model.h"

namespace tenzu {

FileListController::FileListController(FileListModel& model, QObject* parent) : QObject(parent), model_(model) {}

// Drops the job before the members it uses go away.
FileListController::~FileListController() { jobs_.Drop(); }

void FileListController::List(const std::string& folder, FileFilter filter, const std::vector<std::string>& keep) {
  folder_ = folder;
  model_.Clear();
  std::function<Listing(const JobToken&)> work = [folder, filter, step = OnStep](const JobToken& token) {
    Listing listing;
    // The callback runs on the worker; returning true ends the listing early, with the rows read
    // so far kept.
    listing.Complete = ListFolderRows(folder, filter, listing.Rows, [&] {
      if (step) step();
      return token.StopRequested();
    });
    return listing;
  };
  jobs_.Start<Listing>(std::move(work), [this, folder, keep](const Listing& listing) {
    model_.SetRows(listing.Rows, sizeDigits_);
    // The sort chosen last holds for every folder listed after it.
    Resort();
    emit listed(folder, static_cast<int>(listing.Rows.size()), listing.Complete, model_.RowsNamed(keep));
  });
}

void FileListController::Stop() { jobs_.Stop(); }

void FileListController::Drop() { jobs_.Drop(); }

void FileListController::Clear() {
  jobs_.Drop();
  folder_.clear();
  model_.Clear();
}

// Checks against the file rows, as the model shows one row even without files.
std::string FileListController::FilePathAt(int row) const {
  if (row < 0 || row >= model_.FileRowCount() || folder_.empty()) return {};
  return folder_ + model_.CellBytes(row, ColName);
}

void FileListController::SetSort(int column, bool descending) {
  sortColumn_ = column;
  sortDescending_ = descending;
}

void FileListController::Resort() {
  if (sortColumn_ >= 0 && model_.FileRowCount() > 0) model_.SortByColumn(sortColumn_, sortDescending_);
}

}  // namespace tenzu
