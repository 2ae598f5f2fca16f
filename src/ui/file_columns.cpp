#include "ui/file_columns.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

#include "ui/file_list_model.h"

namespace tenzu {

namespace {
// Full-width characters, as Japanese names and memos are mostly written.
int FullWidth(const QFontMetrics& metrics, int characters) {
  // With room for the margins the cell keeps on each side of its text.
  return metrics.horizontalAdvance(QString(characters, QChar(0x3042))) + 8;
}
}  // namespace

int NameColumnMinimum(const QFontMetrics& metrics) { return FullWidth(metrics, 12); }

int MemoColumnMinimum(const QFontMetrics& metrics) { return FullWidth(metrics, 8); }

FileColumnWidths::FileColumnWidths(QTableView* table) : QObject(table), table_(table) {
  table->viewport()->installEventFilter(this);
  // A drag on a border, a saved width applied, a column that gives way: the
  // memo takes up what is left, the name stays readable.
  connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { Fit(); });
}

void FileColumnWidths::Fit() {
  if (fitting_) return;
  QHeaderView* header = table_->horizontalHeader();
  if (header->count() <= std::max<int>(ColName, ColMemo)) return;
  fitting_ = true;
  const QFontMetrics metrics(table_->font());
  // No column vanishes (a width of 0 saved), the name stays readable.
  for (int c = 0; c < header->count(); ++c) {
    if (header->isSectionHidden(c)) continue;
    const int least = c == ColName ? NameColumnMinimum(metrics) : header->minimumSectionSize();
    if (header->sectionSize(c) < least) header->resizeSection(c, least);
  }
  int others = 0;
  for (int c = 0; c < header->count(); ++c)
    if (c != ColMemo && !header->isSectionHidden(c)) others += header->sectionSize(c);
  header->resizeSection(ColMemo, std::max(MemoColumnMinimum(metrics), table_->viewport()->width() - others));
  fitting_ = false;
}

bool FileColumnWidths::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) Fit();
  return QObject::eventFilter(watched, event);
}

}  // namespace tenzu
