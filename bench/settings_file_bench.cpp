// Opening and closing the window's settings with a large tenzu.ini (45 MB,
// nearly all of it sections of other programs): the file read once, every
// key read from memory, every key written into memory and the file replaced
// once, side by side with only reading the file's bytes.
//
// TENZU_BENCH_PER_KEY=1 adds the settings read and written key by key
// through the file (a read, or a read and a staged, synced replacement, per
// key), as the window once did.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "settings/ini_file.h"
#include "settings/settings_file.h"
#include "settings/window_settings.h"

namespace {

using namespace tenzu;

constexpr size_t kFileBytes = 45u << 20;

// A settings file of about kFileBytes in a folder of its own.
const std::string& LargeIniFile() {
  static const std::string file = [] {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tenzu-settings-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "tenzu.ini").string();
    std::string text = "[Form]\r\nF1_X=10\r\nF1_Y=20\r\nF1_W=800\r\nF1_H=600\r\n[Other program]\r\n";
    for (size_t i = 0; text.size() < kFileBytes; ++i)
      text += "entry" + std::to_string(i) + "=a value another program keeps here\r\n";
    text += "[Set]\r\nFLD1=\"/home/user/drawings/\"\r\nFTYP=1\r\n[JWW]\r\nSCAL=1\r\nSCAV=1\r\n";
    if (!WriteIniFile(path, text)) std::abort();
    return path;
  }();
  return file;
}

void BM_ReadFileBytes(benchmark::State& state) {
  const std::string& file = LargeIniFile();
  std::string content;
  for (auto _ : state) {
    if (!ReadIniFile(file, content)) state.SkipWithError("cannot read");
    benchmark::DoNotOptimize(content.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(content.size()));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's start and close: read once, keys from memory, replaced once.
void BM_OpenAndClose(benchmark::State& state) {
  const std::string& file = LargeIniFile();
  for (auto _ : state) {
    std::string content;
    if (!ReadIniFile(file, content)) state.SkipWithError("cannot read");
    IniDocument ini(std::move(content));
    WindowSettings settings;
    LoadWindowSettings(ini, settings);
    settings.X += 1;  // a value that changed while the window was open
    SaveWindowSettings(ini, settings);
    if (!WriteIniFile(file, ini.Text())) state.SkipWithError("cannot write");
  }
}
BENCHMARK(BM_OpenAndClose)->Unit(benchmark::kMillisecond)->UseRealTime();

// Key by key through the file, 22 reads at start and 22 replacements at close.
void BM_PerKeyOpenAndClose(benchmark::State& state) {
  const std::string& file = LargeIniFile();
  for (auto _ : state) {
    WindowSettings settings;
    const auto& keys = SettingsKeys();
    for (size_t k = 0; k < keys.size(); ++k) {
      std::string value;
      if (IniRead(keys[k].Section, keys[k].Key, value, kIniTextSize, file)) ApplySettingsValue(settings, k, value);
    }
    settings.X += 1;
    for (size_t k = 0; k < keys.size(); ++k) {
      std::string value = SettingsValueText(settings, k);
      if (keys[k].Kind == SettingsValueKind::Text) value = '"' + value + '"';
      IniWrite(keys[k].Section, keys[k].Key, value, file);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* perKey = std::getenv("TENZU_BENCH_PER_KEY"); perKey && *perKey == '1')
    benchmark::RegisterBenchmark("BM_PerKeyOpenAndClose", BM_PerKeyOpenAndClose)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / "tenzu-settings-bench");
  return 0;
}
