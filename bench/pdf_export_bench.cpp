// PDF documents of the 500 parts (parts_folder.h) beside the PNG pictures
// `tenzu-cli render` makes of the same parts, in one run: each drawing read,
// built, drawn and written whole through a staged file into a temporary
// folder, one after the other, as the command does.
//
//   ReadBytes/500   every file's bytes read into memory (the floor)
//   RenderPng/500   every part as a PNG of 1024 pixels (render's default)
//   ExportPdf/500   every part as a PDF page (ExportPdfFile), in colour
// Times are wall-clock times of the whole folder.
#include <benchmark/benchmark.h>

#include "qt_benchmark_main.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <string>
#include <string_view>

#include "drawing/drawing_file.h"
#include "io/file_read.h"
#include "io/staged_file.h"
#include "parts_folder.h"
#include "render/drawing_picture.h"
#include "render/pdf_export.h"
#include "util/path_text.h"

namespace {

using namespace tenzu;
using tenzu::bench::kParts;
using tenzu::bench::Parts;

// The name of a part's output in `folder`, with `extension`.
std::string OutputOf(const QTemporaryDir& folder, const std::string& part, const char* extension) {
  return folder.path().toStdString() + "/" + ReplaceExtension(FileNameOf(part), extension);
}

bool WriteWhole(const std::string& target, const QByteArray& bytes, std::string& error) {
  StagedFile file;
  bool backedUp = false;
  return file.Create(FolderOf(target), error) &&
         file.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error) &&
         file.Sync(error) && file.Commit(target, "", backedUp, error);
}

void BM_ReadBytes(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& path : Parts().Paths()) {
      FileBytes data;
      if (!ReadFileBytes(path, data)) {
        state.SkipWithError("read failed");
        return;
      }
      benchmark::DoNotOptimize(data.Span().data());
    }
  state.SetItemsProcessed(state.iterations() * kParts);
}

void BM_RenderPng(benchmark::State& state) {
  const QTemporaryDir out;
  for (auto _ : state)
    for (const std::string& path : Parts().Paths()) {
      Drawing d;
      QByteArray png;
      std::string reason;
      if (!ReadDrawingFile(path, d, reason) || !DrawingPng(d, 1024, png, reason) ||
          !WriteWhole(OutputOf(out, path, ".png"), png, reason)) {
        state.SkipWithError(reason.c_str());
        return;
      }
    }
  state.SetItemsProcessed(state.iterations() * kParts);
}

void BM_ExportPdf(benchmark::State& state) {
  const QTemporaryDir out;
  for (auto _ : state)
    for (const std::string& path : Parts().Paths()) {
      const ExportResult exported = ExportPdfFile(path, OutputOf(out, path, ".pdf"), {});
      if (!exported.Written) {
        state.SkipWithError(exported.Reason.c_str());
        return;
      }
    }
  state.SetItemsProcessed(state.iterations() * kParts);
}

BENCHMARK(BM_ReadBytes)->Arg(kParts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderPng)->Arg(kParts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportPdf)->Arg(kParts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksInQtApplication(argc, argv); }
