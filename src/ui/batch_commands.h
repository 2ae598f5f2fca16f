// What the convert command decides before and during a batch, kept apart from
// the widgets: the start checks in their order and the file shown as the one
// being converted while workers finish files out of order.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ui/desktop_services.h"

namespace tenzu {

// The first start check that fails, in the order they are made.
enum class BatchRefusal {
  None,          // the batch may be asked for
  NoFolder,      // no folder tree has been built
  NoList,        // the file list holds no file row
  NoSaveFolder,  // no save folder has been chosen
  SameFolder,    // the save folder is the listed folder (exact text comparison)
};

BatchRefusal CheckBatchStart(bool folderReady, bool listShown, const std::string& saveFolder,
                             const std::string& listFolder);

// What the window tells for a failed start check: a message of this level
// and text (UTF-8), the text also in the status bar when `InStatus`.
// None has an empty text.
struct RefusalMessage {
  Severity Level;
  const char* Text;
  bool InStatus;
};
RefusalMessage BatchRefusalMessage(BatchRefusal refusal);

// The selected rows in list order, each once: a selection made with Ctrl
// need not be one range, and the rows between are not part of it.
// The status text shown while one file converts, its paths (bytes) as the
// window shows paths.
QString ConvertingStatusText(const std::string& source, const std::string& target);

std::vector<int> SelectedRowsInListOrder(const std::vector<int>& selectedRows);

// The names of the files a batch converts: those of the selected rows, in
// list order, or, without a selection, of the current row (-1 for none).
// Rows from `fileRowCount` on hold no file and are left out.
std::vector<std::string> BatchNames(const std::vector<int>& selectedRows, int currentRow, int fileRowCount,
                                    const std::function<std::string(int row)>& nameOf);

// Tracks which items of a batch have finished. Workers take the items in
// plan order, so the lowest item not yet finished is one that is being
// converted (or is taken next): that is the file the status bar names.
class BatchTracker {
 public:
  explicit BatchTracker(size_t count) : finished_(count, false) {}
  // Marks an item finished; returns the item to name now (Count() when every
  // item has finished).
  size_t Finish(size_t index);
  size_t Current() const { return next_; }
  size_t Done() const { return done_; }
  size_t Count() const { return finished_.size(); }

 private:
  std::vector<bool> finished_;
  size_t next_ = 0;
  size_t done_ = 0;
};

}  // namespace tenzu
