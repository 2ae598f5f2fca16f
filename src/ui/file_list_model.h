// The file list's data: one row per listed file, kept as its values (the
// file's row as listed) and as the six cells of the grid, in bytes (file
// names as the file system gives them, memos in code page 932) and as the
// texts shown.
#pragma once

#include <QAbstractTableModel>
#include <QImage>
#include <QString>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "browse/file_list.h"

namespace tenzu {

constexpr int kFileColumnCount = 6;
// Column indices of the grid.
enum FileColumn { ColName = 0, ColSize = 1, ColKind = 2, ColMemo = 3, ColTime = 4, ColAttr = 5 };

// The header caption of a column.
QString ColumnCaption(int column);

// Memo bytes (code page 932) as display text.
QString DecodeMemo(const std::string& cp932);

// The file type box lists the filters in FileFilter's order; an item of no
// filter (-1, none chosen) lists every file.
FileFilter FileFilterOfItem(int item);
int FileTypeItemOf(FileFilter filter);

// Characters of the size column: its pixel width divided by the width of one
// digit (at least 3 pixels), and at least 3 characters.
int SizeDigitWidth(int columnWidth, int digitPixels);

class FileListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The file's thumbnail (a QImage) in the name column; none until one is set.
  static constexpr int kThumbnailRole = Qt::UserRole + 1;

  explicit FileListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Back to the header and one empty row.
  void Clear();
  // Replaces the rows; sizes are shown padded to `digitWidth` characters.
  void SetRows(const std::vector<FileRow>& rows, int digitWidth);
  // Number of file rows (the empty row of an empty list not counted).
  int FileRowCount() const { return static_cast<int>(rows_.size()); }
  // The cell as stored (bytes) and as shown; empty for the empty row.
  const std::string& CellBytes(int row, int column) const;
  QString CellText(int row, int column) const;
  // Orders the rows by one column's values (SortRowOrder), ascending or
  // descending; rows equal in that column keep their order. Selected and
  // current rows move with their files.
  void SortByColumn(int column, bool descending);
  // The rows, in list order, of the files with these names.
  std::vector<int> RowsNamed(const std::vector<std::string>& names) const;
  // Gives the file named `name` its thumbnail; false when no such file is listed.
  bool SetThumbnail(const std::string& name, const QImage& picture);
  bool HasThumbnail(int row) const;

 private:
  struct Row {
    std::array<std::string, kFileColumnCount> cells;
    std::array<QString, kFileColumnCount> shown;
    QImage thumbnail;
  };
  const Row& At(int row) const { return rows_[order_[static_cast<size_t>(row)]]; }
  std::vector<FileRow> files_;  // the values, which the rows sort by, in the order the list was built
  std::vector<Row> rows_;       // the cells of files_[i] in rows_[i]
  std::vector<size_t> order_;   // order_[r]: the row of rows_ shown at r
  std::vector<int> shownAt_;    // shownAt_[i]: where rows_[i] is shown (order_ inverted)
  std::unordered_map<std::string, size_t> byName_;  // the row of rows_ of each name
};

}  // namespace tenzu
