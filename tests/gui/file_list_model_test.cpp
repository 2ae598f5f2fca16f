// The file list's model and the pure helpers of the grid, without a screen.
#include <QImage>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <ctime>
#include <random>

#include "browse/row_text.h"
#include "ui/file_list_model.h"

using namespace tenzu;

namespace {

FileRow Row(std::string name, int64_t size, std::string memo = {}, int64_t time = 0, bool readOnly = false) {
  FileRow r;
  r.Name = std::move(name);
  r.Size = size;
  const size_t dot = r.Name.rfind('.');
  if (dot != std::string::npos)
    for (size_t i = dot; i < r.Name.size(); ++i)
      r.Extension += static_cast<char>(toupper(static_cast<unsigned char>(r.Name[i])));
  r.Memo = std::move(memo);
  r.ModifiedTime = time;
  r.Attributes.ReadOnly = readOnly;
  return r;
}

// The moment a local date and time names, in seconds since 1970.
int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900, local.tm_mon = month - 1, local.tm_mday = day;
  local.tm_hour = hour, local.tm_min = minute, local.tm_sec = second, local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

std::vector<std::string> Column(const FileListModel& m, int column) {
  std::vector<std::string> out;
  for (int r = 0; r < m.FileRowCount(); ++r) out.push_back(m.CellBytes(r, column));
  return out;
}

std::string Upper(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

// The rows' cells ordered by one column's shown texts, stably: sizes by the
// numbers they show, every other column by its upper-cased bytes (the memos
// here hold no lower-case letter as a trail byte). The reference for the
// model's sort, which works on the rows' values.
std::vector<std::vector<std::string>> StableSortByCells(std::vector<std::vector<std::string>> rows, int column,
                                                        bool descending) {
  const auto key = [column](const std::vector<std::string>& row) {
    const std::string& cell = row[static_cast<size_t>(column)];
    // Sizes as numbers of equal width compare as their digits do.
    return column == ColSize ? PadSize(std::stoll(cell), 20) : Upper(cell);
  };
  const auto less = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    return descending ? less(key(b), key(a)) : less(key(a), key(b));
  });
  return rows;
}

std::vector<std::vector<std::string>> AllCells(const FileListModel& m) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < m.FileRowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < kFileColumnCount; ++c) row.push_back(m.CellBytes(r, c));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

class FileGridModelTest : public QObject {
  Q_OBJECT
 private slots:
  void EmptyListShowsHeaderAndOneEmptyRow() {
    FileListModel m;
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.columnCount(), 6);
    QCOMPARE(m.FileRowCount(), 0);
    const QStringList captions{"ファイル名", "サイズ", "種類", "図面メモ", "更新日時", "属性"};
    for (int c = 0; c < 6; ++c) {
      QCOMPARE(m.headerData(c, Qt::Horizontal).toString(), captions[c]);
      QCOMPARE(m.data(m.index(0, c)).toString(), QString());
    }
    m.SetRows({Row("a.jww", 1)}, 8);
    m.Clear();
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.FileRowCount(), 0);
  }

  void CellsKeepBytesAndShowDecodedText() {
    FileListModel m;
    // A UTF-8 file name, a Shift-JIS memo ("図面 ｱ" with a half-width kana).
    m.SetRows(
        {Row("\xE5\x9B\xB3\xE9\x9D\xA2.jww", 1234, "\x90\x7d\x96\xca \xB1", LocalTime(2024, 1, 2, 3, 4, 7), true)}, 8);
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.data(m.index(0, ColName)).toString(), QStringLiteral("図面.jww"));
    QCOMPARE(m.data(m.index(0, ColSize)).toString(), QStringLiteral("    1234"));
    QCOMPARE(m.data(m.index(0, ColKind)).toString(), QStringLiteral(".JWW"));
    QCOMPARE(m.data(m.index(0, ColMemo)).toString(), QStringLiteral("図面 ｱ"));
    QCOMPARE(m.CellBytes(0, ColMemo), std::string("\x90\x7d\x96\xca \xB1"));
    QCOMPARE(m.data(m.index(0, ColTime)).toString(), QStringLiteral("2024/01/02 03:04:06"));
    QCOMPARE(m.data(m.index(0, ColAttr)).toString(), QStringLiteral("R "));
    // Code page 932's own mappings: the wave dash and the NEC circled one.
    QCOMPARE(DecodeMemo("\x81\x60\x87\x40"), QStringLiteral("\uFF5E\u2460"));
    // Sizes are drawn right-aligned, every other column left-aligned, all
    // centred vertically.
    for (int c = 0; c < kFileColumnCount; ++c) {
      const Qt::Alignment side = c == ColSize ? Qt::AlignRight : Qt::AlignLeft;
      QCOMPARE(m.data(m.index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>(),
               Qt::Alignment(side | Qt::AlignVCenter));
    }
  }

  void SizesArePaddedForSortingAndKeepTheirWidth() {
    FileListModel m;
    m.SetRows({Row("a", 5), Row("b", 123456789012LL), Row("c", 0)}, 8);
    QCOMPARE(Column(m, ColSize), (std::vector<std::string>{"       5", "123456789012", "       0"}));
    QCOMPARE(m.data(m.index(0, ColSize)).toString(), QStringLiteral("       5"));
    // Sorting moves the padded texts without changing them, as one layout change.
    QSignalSpy changed(&m, &QAbstractItemModel::layoutChanged);
    m.SortByColumn(ColSize, false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Column(m, ColSize), (std::vector<std::string>{"       0", "       5", "123456789012"}));
  }

  // Sizes sort by their value, not by their texts: a number wider than the
  // column's padding, or a column too narrow for any of them, must not put
  // 1,000,000,000 before 999,999,999 or 10,000 before 5,000.
  void SizesSortByValueWhateverTheColumnWidth() {
    struct Case {
      int digitWidth;
      std::vector<int64_t> sizes;
    };
    const Case cases[] = {
        {8, {1000000000LL, 999999999LL, 5, 0}},
        {3, {10000, 5000, 999, 12, 100000}},
        {12, {7, 123456789012LL, 70, 7}},
    };
    for (const Case& c : cases) {
      std::vector<FileRow> rows;
      for (size_t i = 0; i < c.sizes.size(); ++i) rows.push_back(Row("f" + std::to_string(i), c.sizes[i]));
      std::vector<int64_t> ascending = c.sizes;
      std::sort(ascending.begin(), ascending.end());
      for (bool descending : {false, true}) {
        FileListModel m;
        m.SetRows(rows, c.digitWidth);
        m.SortByColumn(ColSize, descending);
        std::vector<int64_t> got;
        for (const std::string& cell : Column(m, ColSize)) got.push_back(std::stoll(cell));
        std::vector<int64_t> want = ascending;
        if (descending) std::reverse(want.begin(), want.end());
        QVERIFY2(got == want, qPrintable(QStringLiteral("width %1, descending %2").arg(c.digitWidth).arg(descending)));
      }
    }
  }

  void SortIsStableOnRowsWithTies() {
    std::mt19937 random(7);
    const std::vector<std::string> names{"a.jww", "A.JWW", "b.jws", "B.jws", "c", "a.jw"};
    const std::vector<std::string> memos{"", "\x90\x7d", "\x90\x7d\x96\xca", "\xB1", "\xEA\xA4", "abc", "ABC"};
    std::vector<FileRow> rows;
    for (int i = 0; i < 300; ++i) {
      FileRow r = Row(
          names[random() % names.size()], static_cast<int64_t>(random() % 5) * 10, memos[random() % memos.size()],
          LocalTime(2024, 1, 1 + static_cast<int>(random() % 3), 12, 0, static_cast<int>(random() % 4)), random() % 2);
      r.Name += std::to_string(i % 4);  // many equal names, distinct rows via the other cells
      rows.push_back(r);
    }
    for (int column = 0; column < kFileColumnCount; ++column) {
      for (bool descending : {false, true}) {
        FileListModel m;
        m.SetRows(rows, 8);
        const auto expected = StableSortByCells(AllCells(m), column, descending);
        m.SortByColumn(column, descending);
        QVERIFY2(AllCells(m) == expected,
                 qPrintable(QStringLiteral("column %1 descending %2").arg(column).arg(descending)));
        // Shown texts move with their rows.
        for (int r = 0; r < m.FileRowCount(); ++r)
          QCOMPARE(m.data(m.index(r, ColMemo)).toString(), DecodeMemo(m.CellBytes(r, ColMemo)));
      }
    }
  }

  void MemoSortsByShiftJisBytesNotByUnicode() {
    // Half-width kana 0xB1 sorts before the level-2 kanji 0xEA 0xA4 as bytes,
    // although U+FF71 comes after U+7199 as Unicode.
    FileListModel m;
    m.SetRows({Row("1", 1, "\xEA\xA4"), Row("2", 1, "\xB1"), Row("3", 1, "b"), Row("4", 1, "A")}, 8);
    m.SortByColumn(ColMemo, false);
    QCOMPARE(Column(m, ColName), (std::vector<std::string>{"4", "3", "2", "1"}));
    m.SortByColumn(ColMemo, true);
    QCOMPARE(Column(m, ColName), (std::vector<std::string>{"1", "2", "3", "4"}));
  }

  void MemoUpperCasingLeavesTrailBytes() {
    // 0x83 0x7A (trail byte "z") is above 0x83 0x60 as bytes; upper-casing the
    // trail byte to "Z" (0x5A) would put it below.
    FileListModel m;
    m.SetRows({Row("z", 1, "\x83\x7A"), Row("tick", 1, "\x83\x60")}, 8);
    m.SortByColumn(ColMemo, false);
    QCOMPARE(Column(m, ColName), (std::vector<std::string>{"tick", "z"}));
  }

  void SortingMovesTheSelectionWithItsFiles() {
    // Selected and current rows belong to files: after a sort they are the
    // rows where those files went.
    FileListModel m;
    m.SetRows({Row("c.jws", 3, ""), Row("a.jws", 1, ""), Row("d.jws", 4, ""), Row("b.jws", 2, "")}, 8);
    QItemSelectionModel selection(&m);
    selection.setCurrentIndex(m.index(0, 0), QItemSelectionModel::NoUpdate);  // c.jws
    selection.select(m.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(m.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);  // b.jws
    m.SortByColumn(ColName, false);
    QCOMPARE(Column(m, ColName), (std::vector<std::string>{"a.jws", "b.jws", "c.jws", "d.jws"}));
    QCOMPARE(selection.currentIndex().row(), 2);
    QList<int> rows;
    for (const QModelIndex& index : selection.selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, (QList<int>{1, 2}));
    m.SortByColumn(ColName, true);
    QCOMPARE(selection.currentIndex().row(), 1);
  }

  void RowsNamedInListOrder() {
    FileListModel m;
    m.SetRows({Row("c.jws", 3, ""), Row("a.jws", 1, ""), Row("b.jws", 2, "")}, 8);
    QCOMPARE(m.RowsNamed({"b.jws", "c.jws", "gone.jws"}), (std::vector<int>{0, 2}));
    QVERIFY(m.RowsNamed({}).empty());
    // The empty row of an empty list names no file.
    m.SetRows({}, 8);
    QVERIFY(m.RowsNamed({""}).empty());
  }

  void ThumbnailsBelongToTheirFilesThroughSorts() {
    FileListModel m;
    m.SetRows({Row("c.jws", 3), Row("a.jws", 1), Row("b.jww", 2)}, 8);
    const auto colourAt = [&](int row) {
      const QVariant picture = m.data(m.index(row, ColName), FileListModel::kThumbnailRole);
      return picture.isValid() ? picture.value<QImage>().pixel(0, 0) : QRgb(0);
    };
    const auto solid = [](QRgb colour) {
      QImage image(4, 4, QImage::Format_RGB32);
      image.fill(colour);
      return image;
    };
    for (int r = 0; r < 3; ++r) QVERIFY(!m.HasThumbnail(r) && colourAt(r) == 0);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    m.SortByColumn(ColName, false);  // a, b, c
    QVERIFY(m.SetThumbnail("b.jww", solid(0xFF0000FF)));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex(), m.index(1, ColName));
    QCOMPARE(changed[0][2].value<QList<int>>(), QList<int>{FileListModel::kThumbnailRole});
    QVERIFY(m.SetThumbnail("c.jws", solid(0xFF00FF00)));
    QVERIFY(!m.SetThumbnail("missing.jws", solid(0xFFFFFFFF)));
    QCOMPARE(changed.size(), 2);
    QVERIFY(!m.HasThumbnail(0) && m.HasThumbnail(1) && m.HasThumbnail(2));
    QCOMPARE(colourAt(1), QRgb(0xFF0000FF));
    // Sorted the other way, the pictures move with their files.
    m.SortByColumn(ColName, true);  // c, b, a
    QCOMPARE(colourAt(0), QRgb(0xFF00FF00));
    QCOMPARE(colourAt(1), QRgb(0xFF0000FF));
    QVERIFY(!m.HasThumbnail(2));
    QVERIFY(m.SetThumbnail("a.jws", solid(0xFFFF0000)));
    QCOMPARE(changed.last()[0].toModelIndex(), m.index(2, ColName));
    // Only the name column has one; the other columns and the display text stay as they were.
    QVERIFY(!m.data(m.index(0, ColSize), FileListModel::kThumbnailRole).isValid());
    QVERIFY(!m.data(m.index(0, ColName), Qt::DecorationRole).isValid());
    QCOMPARE(m.data(m.index(0, ColName)).toString(), QStringLiteral("c.jws"));
    // A new list starts without pictures.
    m.SetRows({Row("a.jws", 1)}, 8);
    QVERIFY(!m.HasThumbnail(0));
    QVERIFY(!m.SetThumbnail("c.jws", solid(0xFF00FF00)));
    m.Clear();
    QVERIFY(!m.HasThumbnail(0) && !m.SetThumbnail("a.jws", solid(0xFF00FF00)));
  }

  void FileTypeItemsNameTheFiltersInOrder() {
    // The box's items and the settings' values; none chosen (-1) or a value
    // out of range lists every file.
    const std::pair<int, FileFilter> items[] = {
        {0, FileFilter::All}, {1, FileFilter::JwAny}, {2, FileFilter::Jww}, {3, FileFilter::Jws}};
    for (const auto& [item, filter] : items) {
      QVERIFY(FileFilterOfItem(item) == filter);
      QCOMPARE(FileTypeItemOf(filter), item);
    }
    for (int other : {-1, 4, 9}) QVERIFY(FileFilterOfItem(other) == FileFilter::All);
  }

  void SizeDigitWidthHasFloors() {
    QCOMPARE(SizeDigitWidth(64, 8), 8);
    QCOMPARE(SizeDigitWidth(64, 7), 9);
    QCOMPARE(SizeDigitWidth(10, 8), 3);   // at least 3 characters
    QCOMPARE(SizeDigitWidth(64, 1), 21);  // a digit counts at least 3 pixels
    QCOMPARE(SizeDigitWidth(64, 0), 21);
  }
};

QTEST_GUILESS_MAIN(FileGridModelTest)
#include "file_list_model_test.moc"
