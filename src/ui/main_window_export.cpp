// The main window's export: the selected drawings written as DXF or PDF
// files into a folder the user chooses, one at a time in the background
// (ExportController), with the conversion's progress bar and Cancel, and a
// report at the end.
#include <QAction>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "render/pdf_export.h"
#include "ui/batch_controller.h"
#include "ui/export_controller.h"
#include "ui/main_window.h"
#include "ui/path_names.h"

namespace tenzu {

void MainWindow::onExportDxfChosen() { ExportSelected(kDxfFormat); }

void MainWindow::onExportPdfChosen() { ExportSelected(kPdfFormat); }

void MainWindow::ExportSelected(const ExportFormat& format) {
  if (batch_->Running() || exporter_->Running()) return;  // its commands are disabled meanwhile
  // The conversion's first start checks: a folder, and files listed in it.
  if (!listShown_) {
    RefuseStart(folderReady_ ? BatchRefusal::NoList : BatchRefusal::NoFolder);
    return;
  }
  // The selected rows in list order; without a selection, the current row.
  std::vector<int> selected;
  for (const QModelIndex& index : fileTable->selectionModel()->selectedRows()) selected.push_back(index.row());
  const int current = fileTable->currentIndex().isValid() ? fileTable->currentIndex().row() : -1;
  const std::vector<std::string> sources =
      BatchNames(selected, current, fileListModel->FileRowCount(), [this](int row) { return FilePathAt(row); });
  const ExportPlan chosen = PlanExport(sources, std::string(), format);
  if (NothingToExport(chosen)) {
    Refuse(Severity::Information, QString::fromStdString(NothingToExportText(chosen)));
    return;
  }

  const QString title = QString::fromUtf8(format.DisplayName) + QStringLiteral(" の書き出し先フォルダの指定");
  const QString folder =
      desktop_.ChooseFolder(this, title, ChooserStart(exportFolder_.isEmpty() ? saveFolder_ : exportFolder_));
  if (folder.isEmpty()) return;
  exportFolder_ = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  const ExportPlan plan = PlanExport(sources, PathBytes(exportFolder_), format);
  const size_t existing = CountExistingTargets(plan.Targets.Items);
  if (existing > 0 && !desktop_.Confirm(this, Question::ReplaceOutputs,
                                        QString::fromStdString(ReplaceOutputsText(plan, existing, format)))) {
    SetStatusText(QString::fromUtf8(format.DisplayName) + QStringLiteral(" への書き出しをキャンセルしました。"));
    return;
  }
  if (plan.Targets.Items.empty()) {
    FinishExport(plan, format, ExportBatchResult{});
    return;
  }
  closeAfterBatch_ = false;
  runningExport_ = plan;
  runningFormat_ = &format;
  BeginBatchProgress(static_cast<int>(plan.Targets.Items.size()));
  exporter_->Start(plan.Targets.Items, format);
  ShowJobState();
  ShowBatchCommands();
}

void MainWindow::onExportFinished(const ExportBatchResult& result) {
  EndBatchProgress();
  ShowJobState();
  ShowBatchCommands();
  const ExportPlan plan = std::move(runningExport_);
  runningExport_ = ExportPlan{};
  FinishExport(plan, *runningFormat_, result);
}

void MainWindow::FinishExport(const ExportPlan& plan, const ExportFormat& format, const ExportBatchResult& result) {
  // Every chosen file is accounted for: written, failed, skipped or not started.
  const ExportTally tally = TallyExport(plan, result);
  SetStatusText(QString::fromStdString(ExportStatusText(tally, format)));
  desktop_.ShowReport(this, QString::fromUtf8(kExportReportTitle),
                      QString::fromStdString(ExportReportSummary(plan, tally, format)),
                      QString::fromStdString(ExportReportDetails(plan, result, format)));
  if (closeAfterBatch_) QTimer::singleShot(0, this, &QWidget::close);
}

}  // namespace tenzu
