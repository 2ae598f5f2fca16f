// Scans the folder tree under the search folder in the background. A new
// scan replaces the one running (whose tree is never delivered); Stop ends
// the running scan early and delivers what it read, marked as aborted.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "browse/folder_tree.h"
#include "ui/background_jobs.h"

namespace tenzu {

class FolderTreeController : public QObject {
  Q_OBJECT
 public:
  explicit FolderTreeController(QObject* parent = nullptr);
  ~FolderTreeController() override;

  // Scans the tree under `root` (bytes, ending with "/"); siblings are
  // sorted as the window shows names.
  void Scan(const std::string& root);
  // The running scan ends at its next step and delivers its partial tree.
  void Stop();
  // The running scan ends and delivers nothing.
  void Drop();
  bool Running() const { return jobs_.Running(); }

  // Called on the worker each time the scan asks whether to go on (between
  // folders and between the entries of one folder); tests hold a scan here.
  std::function<void()> OnStep;

 signals:
  // `folders` folders have been found so far (sent every few hundred).
  void progress(int folders);
  // The scan has ended; `tree.Aborted` when it was stopped.
  void scanned(const tenzu::FolderTree& tree);

 private:
  BackgroundJobs jobs_{this};
};

}  // namespace tenzu
