/*
 * Runs the folder scan as a background job and turns its callbacks into this object's signals.
 * Scan packs the root and the step hook into a work function for jobs_, and the finished tree goes
 * out through scanned.
 */
#include "ui/folder_tree_controller.h"

#include <QCollator>

#include "ui/path_names.h"

namespace tenzu {

namespace {
// A progress report every this many folders read.
constexpr size_t kFoldersPerReport = 200;
}  // namespace

FolderTreeController::FolderTreeController(QObject* parent) : QObject(parent) {
  qRegisterMetaType<tenzu::FolderTree>();
}

FolderTreeController::~FolderTreeController() { jobs_.Drop(); }

void FolderTreeController::Scan(const std::string& root) {
  // OnStep is copied into the job here, so setting it later does not affect a scan already
  // started.
  std::function<FolderTree(const JobToken&)> work = [this, root, step = OnStep](const JobToken& token) {
    // A collator of this thread's own: one instance is not shared between threads.
    QCollator collator;
    FolderScanHooks hooks;
    hooks.Stop = [&] {
      if (step) step();
      return token.StopRequested();
    };
    size_t reported = 0;
    // Reports at 200 folders, then not before 400; a jump from 199 to 230 reports 230 and moves
    // the next report to 430.
    hooks.Progress = [&](size_t folders) {
      if (folders < reported + kFoldersPerReport) return;
      reported = folders;
      token.Post([this, folders] { emit progress(static_cast<int>(folders)); });
    };
    hooks.Less = [&collator](const std::string& a, const std::string& b) {
      return collator.compare(PathDisplay(a), PathDisplay(b)) < 0;
    };
    return ScanFolderTree(root, hooks);
  };
  jobs_.Start<FolderTree>(std::move(work), [this](const FolderTree& tree) { emit scanned(tree); });
}

void FolderTreeController::Stop() { jobs_.Stop(); }

void FolderTreeController::Drop() { jobs_.Drop(); }

}  // namespace tenzu
