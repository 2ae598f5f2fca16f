#include "ui/file_list_model.h"

#include "ui/path_names.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <numeric>

#include "convert/row_sort.h"
#include "util/sjis.h"

namespace tenzu {

QString ColumnCaption(int column) {
  switch (column) {
    case ColName: return QStringLiteral("ファイル名");
    case ColSize: return QStringLiteral("Bytes");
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
  if (decoder.isValid()) {
    QString text = decoder(QByteArrayView(cp932.data(), static_cast<qsizetype>(cp932.size())));
    if (!decoder.hasError()) return text;
  }
  const std::string utf8 = Cp932ToUtf8(cp932);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

int HeaderColumnAt(const std::vector<int>& widths, int x, int lineWidth) {
  int x0 = 0;
  for (size_t c = 0; c < widths.size(); ++c) {
    const int x1 = x0 + widths[c];
    if (x0 < x && x < x1) return static_cast<int>(c);
    x0 = x1 + lineWidth;
  }
  return -1;
}

int SizeDigitWidth(int columnWidth, int digitPixels) {
  const int c = std::max(3, digitPixels);
  return std::max(3, columnWidth / c);
}

namespace {
QString FromAscii(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
const std::string kEmpty;
}  // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent) {}

int FileListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return std::max(1, FileRowCount());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFileColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    if (role == Qt::ToolTipRole && index.column() != ColMemo) return {};
    return CellText(index.row(), index.column());
  }
  if (role == Qt::TextAlignmentRole) {
    // Sizes line up at their last digit whatever the column's width; every
    // other cell is left-aligned.
    const Qt::Alignment side = index.column() == ColSize ? Qt::AlignRight : Qt::AlignLeft;
    return QVariant::fromValue(Qt::Alignment(side | Qt::AlignVCenter));
  }
  return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return ColumnCaption(section);
  return section + 1;
}

void FileListModel::Clear() {
  beginResetModel();
  rows_.clear();
  order_.clear();
  endResetModel();
}

void FileListModel::SetRows(const std::vector<FileRow>& rows, int digitWidth) {
  beginResetModel();
  rows_.clear();
  rows_.reserve(rows.size());
  for (const FileRow& file : rows) {
    Row row;
    row.cells = {file.Name, PadSize(file.Size, digitWidth), file.Kind, file.Memo, file.Time, file.Attr};
    row.shown = {PathText(file.Name), FromAscii(row.cells[ColSize]), PathText(file.Kind),
                 DecodeMemo(file.Memo), FromAscii(file.Time), FromAscii(file.Attr)};
    rows_.push_back(std::move(row));
  }
  order_.resize(rows_.size());
  std::iota(order_.begin(), order_.end(), size_t{0});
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
  std::vector<std::string> keys;
  keys.reserve(rows_.size());
  // The memo column holds Shift-JIS bytes: upper-casing must leave the
  // second byte of a double-byte character alone.
  for (size_t r = 0; r < order_.size(); ++r) {
    const std::string& cell = rows_[order_[r]].cells[static_cast<size_t>(column)];
    keys.push_back(column == ColMemo ? SortKeyCp932(cell) : SortKey(cell));
  }
  const std::vector<size_t> moved = SelectionSortOrder(keys, descending);
  std::vector<size_t> order(order_.size());
  for (size_t r = 0; r < moved.size(); ++r) order[r] = order_[moved[r]];
  order_ = std::move(order);
  // The rows change in place: the selection and the current row stay at the
  // same row numbers, they do not follow the moved rows.
  emit dataChanged(index(0, 0), index(FileRowCount() - 1, kFileColumnCount - 1), {Qt::DisplayRole});
}

}  // namespace tenzu
