/*
 * Holds a folder's files for the table view, each as raw bytes for paths and lookups and as
 * decoded text for display. The stored rows stay put: order_ gives the stored index for each shown
 * row and shownAt_ is its inverse, so a sort rewrites these two and nothing else. Both must change
 * together. byName_ leads to stored indexes, so it stays valid through a sort. SetRows replaces
 * everything and returns to the order of the listing.
 */
#include "ui/file_list_model.h"

#include "ui/path_names.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <numeric>
#include <set>

#include "browse/row_sort.h"
#include "browse/row_text.h"
#include "util/sjis.h"

namespace tenzu {

QString ColumnCaption(int column) {
  switch (column) {
    case ColName: return QStringLiteral("ファイル名");
    case ColSize: return QStringLiteral("サイズ");
    case ColKind: return QStringLiteral("種類");
    case ColMemo: return QStringLiteral("図面メモ");
    case ColTime: return QStringLiteral("更新日時");
    case ColAttr: return QStringLiteral("属性");
    default: return QString();
  }
}

QString DecodeMemo(const std::string& cp932) {
  // "windows-31j" is code page 932 itself (NEC and IBM extensions, the
  // Windows mapping of the wave dash and the yen sign).
  QStringDecoder decoder("windows-31j");
  // The converter may be missing on a system, and it may meet bytes it cannot map. In both cases
  // its text is given up as a whole and the program's own table decodes the memo.
  if (decoder.isValid()) {
    QString text = decoder(QByteArrayView(cp932.data(), static_cast<qsizetype>(cp932.size())));
    if (!decoder.hasError()) return text;
  }
  const std::string utf8 = Cp932ToUtf8(cp932);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

FileFilter FileFilterOfItem(int item) {
  switch (item) {
    case 1: return FileFilter::JwAny;
    case 2: return FileFilter::Jww;
    case 3: return FileFilter::Jws;
    default: return FileFilter::All;
  }
}

// Works as the inverse of FileFilterOfItem as long as the enumerators have the values of the item
// numbers there.
int FileTypeItemOf(FileFilter filter) { return static_cast<int>(filter); }

// Whole digits that fit the column, at least 3: 80 pixels at 8 each give 10, 10 pixels at 8 give
// 3. Raising the digit's width to 3 also avoids dividing by 0.
int SizeDigitWidth(int columnWidth, int digitPixels) {
  const int c = std::max(3, digitPixels);
  return std::max(3, columnWidth / c);
}

namespace {
QString FromAscii(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
// CellBytes returns a reference, so a position without a file needs an empty string that outlives
// the call.
const std::string kEmpty;

}  // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent) {}

// An empty list still has one row, with blank cells. Code that means files must therefore use
// FileRowCount. Cells have no children, hence 0 under a valid parent.
int FileListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return std::max(1, FileRowCount());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kFileColumnCount; }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return CellText(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) {
    // Sizes line up at their last digit whatever the column's width; every
    // other cell is left-aligned.
    const Qt::Alignment side = index.column() == ColSize ? Qt::AlignRight : Qt::AlignLeft;
    return QVariant::fromValue(Qt::Alignment(side | Qt::AlignVCenter));
  }
  if (role == kThumbnailRole && index.column() == ColName && HasThumbnail(index.row()))
    return At(index.row()).thumbnail;
  return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A column sorts ascending at its first click, then the other way.
  if (role == Qt::InitialSortOrderRole) return QVariant::fromValue(Qt::AscendingOrder);
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return ColumnCaption(section);
  return section + 1;
}

void FileListModel::Clear() {
  beginResetModel();
  files_.clear();
  rows_.clear();
  order_.clear();
  shownAt_.clear();
  byName_.clear();
  endResetModel();
}

void FileListModel::SetRows(const std::vector<FileRow>& rows, int digitWidth) {
  beginResetModel();
  files_ = rows;
  rows_.clear();
  rows_.reserve(rows.size());
  for (const FileRow& file : rows) {
    Row row;
    // Both lists follow the numbers of the columns, since cells and shown are indexed by them. The
    // cells keep the name's bytes unchanged, because paths are built from them; the padded size is
    // fixed here, so another digit width needs new rows.
    row.cells = {file.Name, PadSize(file.Size, digitWidth), file.Extension,
                 file.Memo, TimeText(file.ModifiedTime),    AttributeText(file.Attributes)};
    row.shown = {PathDisplay(file.Name), FromAscii(row.cells[ColSize]), PathDisplay(file.Extension),
                 DecodeMemo(file.Memo),  FromAscii(row.cells[ColTime]), FromAscii(row.cells[ColAttr])};
    rows_.push_back(std::move(row));
  }
  // Both orders start as the identity: row r shows file r until a sort.
  order_.resize(rows_.size());
  std::iota(order_.begin(), order_.end(), size_t{0});
  shownAt_.resize(rows_.size());
  std::iota(shownAt_.begin(), shownAt_.end(), 0);
  byName_.clear();
  // If a name occurs twice, emplace keeps the first.
  for (size_t i = 0; i < rows_.size(); ++i) byName_.emplace(rows_[i].cells[ColName], i);
  endResetModel();
}

const std::string& FileListModel::CellBytes(int row, int column) const {
  if (row < 0 || row >= FileRowCount() || column < 0 || column >= kFileColumnCount) return kEmpty;
  return At(row).cells[static_cast<size_t>(column)];
}

QString FileListModel::CellText(int row, int column) const {
  if (row < 0 || row >= FileRowCount() || column < 0 || column >= kFileColumnCount) return {};
  return At(row).shown[static_cast<size_t>(column)];
}

void FileListModel::SortByColumn(int column, bool descending) {
  if (column < 0 || column >= kFileColumnCount || rows_.size() < 2) return;
  // Indexed by the column number, so it must keep the order of the columns.
  static constexpr RowColumn kColumns[kFileColumnCount] = {RowColumn::Name, RowColumn::Size, RowColumn::Kind,
                                                           RowColumn::Memo, RowColumn::Time, RowColumn::Attributes};
  // Sorts a copy, because the old order must stay in force until the view has been told and the
  // old rows are mapped.
  std::vector<size_t> order = order_;
  SortRowOrder(order, files_, kColumns[column], descending);
  // The rows move, and the selection and the current row move with them:
  // they belong to files, not to row positions.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Where each row shown now goes.
  std::vector<int> newRowOf(order.size());
  // shownAt_ still holds the old rows here. With files 0, 1, 2 shown in that order and a new order
  // of 2, 0, 1, old row 2 goes to 0, row 0 to 1 and row 1 to 2.
  for (size_t r = 0; r < order.size(); ++r) newRowOf[static_cast<size_t>(shownAt_[order[r]])] = static_cast<int>(r);
  // Read after the announcement, since views may store further persistent indexes in answer to it.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before) {
    const bool file = old.row() >= 0 && old.row() < FileRowCount();
    after.push_back(file ? index(newRowOf[static_cast<size_t>(old.row())], old.column()) : old);
  }
  // Both orders are in place before layoutChanged, as the view reads cells again from then on.
  order_ = std::move(order);
  for (size_t r = 0; r < order_.size(); ++r) shownAt_[order_[r]] = static_cast<int>(r);
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Goes through the shown rows, so the result is in ascending row order whatever the order of the
// names. Names not listed are passed over.
std::vector<int> FileListModel::RowsNamed(const std::vector<std::string>& names) const {
  std::vector<int> found;
  if (names.empty()) return found;
  const std::set<std::string> wanted(names.begin(), names.end());
  for (int r = 0; r < FileRowCount(); ++r)
    if (wanted.count(At(r).cells[ColName])) found.push_back(r);
  return found;
}

// Finds the file by name, so a picture that arrives after a sort still reaches its file, and one
// for a file no longer listed is refused with false.
bool FileListModel::SetThumbnail(const std::string& name, const QImage& picture) {
  const auto found = byName_.find(name);
  if (found == byName_.end()) return false;
  rows_[found->second].thumbnail = picture;
  // The view needs the row where the file is shown now, not its stored index.
  const QModelIndex cell = index(shownAt_[found->second], ColName);
  emit dataChanged(cell, cell, {kThumbnailRole});
  return true;
}

bool FileListModel::HasThumbnail(int row) const {
  return row >= 0 && row < FileRowCount() && !At(row).thumbnail.isNull();
}

}  // namespace tenzu
