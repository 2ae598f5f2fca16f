#include "ui/export_controller.h"

#include <memory>

#include "ui/path_names.h"

namespace tenzu {

QString ExportingStatusText(const BatchItem& item, const ExportFormat& format) {
  return QString::fromStdString(
      ExportingText(PathDisplay(item.Source).toStdString(), PathDisplay(item.Target).toStdString(), format));
}

ExportController::ExportController(QObject* parent) : QObject(parent) {}

// The export still running (the program quits) stops after its current
// file: BackgroundJobs drops it and waits for the worker.
ExportController::~ExportController() = default;

void ExportController::Cancel() {
  if (!Running()) return;
  cancelled_ = true;
  jobs_.Stop();
}

void ExportController::Start(const std::vector<BatchItem>& items, const ExportFormat& format) {
  const auto list = std::make_shared<const std::vector<BatchItem>>(items);
  const int total = static_cast<int>(items.size());
  cancelled_ = false;
  std::function<ExportBatchResult(const JobToken&)> work = [this, list, format, total,
                                                            step = OnStep](const JobToken& token) {
    ExportBatchResult result;
    result.Started.assign(list->size(), false);
    result.Results.resize(list->size());
    ExportOptions options;  // colour, as the window shows drawings
    for (size_t i = 0; i < list->size(); ++i) {
      if (token.StopRequested()) {
        result.Cancelled = true;
        break;
      }
      result.Started[i] = true;
      result.Results[i] = format.Export((*list)[i].Source, (*list)[i].Target, options);
      if (step) step();
      const size_t next = i + 1;
      token.Post([this, list, format, total, next] {
        const bool named = next < list->size() && !cancelled_;
        emit progress(static_cast<int>(next), total, named ? ExportingStatusText((*list)[next], format) : QString());
      });
    }
    return result;
  };
  // The progress posted by the worker reaches this thread before the result.
  jobs_.Start<ExportBatchResult>(std::move(work), [this](const ExportBatchResult& result) { emit finished(result); });
  emit progress(0, total, ExportingStatusText(items.front(), format));
}

}  // namespace tenzu
