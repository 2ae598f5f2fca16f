/*
 * Decides whether a batch may start, what to tell when it may not, which files it takes and which
 * one is named while it runs. The result of CheckBatchStart is what BatchRefusalMessage turns into
 * text. BatchTracker has no lock, so its calls must stay on one thread; BatchController posts them
 * to its own.
 */
#include "ui/batch_commands.h"

#include "ui/path_names.h"

#include <algorithm>

#include "io/path_info.h"

namespace tenzu {

QString ConvertingStatusText(const std::string& source, const std::string& target) {
  return QStringLiteral("ファイル「") + PathDisplay(source) + QStringLiteral("」→「") + PathDisplay(target) +
         QStringLiteral("」変換中です。");
}

BatchRefusal CheckBatchStart(bool folderReady, bool listShown, const std::string& saveFolder,
                             const std::string& listFolder) {
  if (!folderReady) return BatchRefusal::NoFolder;
  if (!listShown) return BatchRefusal::NoList;
  if (saveFolder.empty()) return BatchRefusal::NoSaveFolder;
  // The same folder by another name too: letter case on Windows, a link,
  // another mount of it.
  FileId save, list;
  // Equal texts settle it without asking for ids. If either id cannot be had, differing texts
  // count as different folders.
  if (saveFolder == listFolder || (FileIdOf(saveFolder, save) && FileIdOf(listFolder, list) && save == list))
    return BatchRefusal::SameFolder;
  return BatchRefusal::None;
}

RefusalMessage BatchRefusalMessage(BatchRefusal refusal) {
  switch (refusal) {
    case BatchRefusal::NoFolder: return {Severity::Information, "検索フォルダを指定して下さい。", true};
    case BatchRefusal::NoList: return {Severity::Information, "ファイル一覧が表示されていません。", false};
    case BatchRefusal::NoSaveFolder: return {Severity::Warning, "保存先フォルダを指定して下さい。", false};
    case BatchRefusal::SameFolder:
      return {Severity::Warning, "保存先フォルダとファイルのフォルダが同じになっています。", false};
    case BatchRefusal::None: break;
  }
  return {Severity::Information, "", false};
}

std::vector<int> SelectedRowsInListOrder(const std::vector<int>& selectedRows) {
  std::vector<int> rows = selectedRows;
  std::sort(rows.begin(), rows.end());
  // unique removes only neighbouring repeats, hence the sort first: {5, 2, 5} becomes {2, 5}.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::vector<std::string> BatchNames(const std::vector<int>& selectedRows, int currentRow, int fileRowCount,
                                    const std::function<std::string(int row)>& nameOf) {
  std::vector<int> rows = selectedRows;
  // The current row stands in only for an empty selection, not for one whose rows all lie past the
  // files.
  if (rows.empty() && currentRow >= 0) rows.push_back(currentRow);
  std::vector<std::string> names;
  for (int row : SelectedRowsInListOrder(rows))
    if (row < fileRowCount) names.push_back(nameOf(row));
  return names;
}

// A repeated or out-of-range index changes nothing. Of three items, finishing 1 first still
// returns 0; finishing 0 then moves past both and returns 2.
size_t BatchTracker::Finish(size_t index) {
  if (index < finished_.size() && !finished_[index]) {
    finished_[index] = true;
    ++done_;
  }
  while (next_ < finished_.size() && finished_[next_]) ++next_;
  return next_;
}

}  // namespace tenzu
