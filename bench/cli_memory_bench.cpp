// Peak memory and time of `tenzu-cli info` and `tenzu-cli convert` on large
// JWS files, beside `cat` of the same file as the baseline of a tool that
// only reads it. Each command runs as a child process; its peak resident set
// (getrusage's ru_maxrss) is reported in MiB and as a multiple of the file's
// size, with its wall time.
//
// The files are made by gen_jws_corpus in TENZU_BENCH_DIR (default
// /tmp/tenzu-cli-memory-bench), TENZU_BENCH_MB megabytes each (default 200),
// and kept for later runs. TENZU_CLI names another build of the tool to
// measure (an older one, say) instead of this build's. The files:
//   hostile    a valid header, a block definition count as large as the file
//              admits, then junk: the reads must fail at once and cheaply
//   big        a drawing of mostly lines, as gen_jws_corpus big makes it
//   dims       a version 350 file of dimensions only
//   emptydefs  a file of empty block definitions only
// The last two hold the most memory per byte of file that a readable file can.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

struct ChildRun {
  int status = -1;
  double seconds = 0;
  long peakKiB = 0;
};

// Runs argv[0] with its output thrown away and waits for it.
ChildRun Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ChildRun r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid < 0) return r;
  struct rusage usage {};
  int status = 0;
  if (::wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.peakKiB = usage.ru_maxrss;
  return r;
}

// Makes `file` with gen_jws_corpus unless it is there already.
bool Generate(const std::string& mode, const std::string& file, long megabytes) {
  if (fs::exists(file)) return true;
  std::vector<std::string> args = {TENZU_GEN_JWS_CORPUS_PATH, mode, file};
  // The generator's drawing averages about 60 bytes per entity.
  if (mode == "big")
    args.push_back(std::to_string(megabytes * (1 << 20) / 60));
  else
    args.push_back(std::to_string(megabytes));
  const ChildRun r = Run(args);
  if (r.status != 0) {
    std::fprintf(stderr, "cannot make %s (status %d)\n", file.c_str(), r.status);
    fs::remove(file);
    return false;
  }
  return true;
}

void Measure(benchmark::State& state, std::vector<std::string> args, std::string file) {
  const double fileMiB = static_cast<double>(fs::file_size(file)) / (1 << 20);
  ChildRun r;
  for (auto _ : state) {
    r = Run(args);
    state.SetIterationTime(r.seconds);
  }
  const double peakMiB = static_cast<double>(r.peakKiB) / 1024;
  state.counters["file_MiB"] = fileMiB;
  state.counters["peak_MiB"] = peakMiB;
  state.counters["peak_per_file"] = peakMiB / fileMiB;
  state.counters["exit"] = r.status;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string dir = Env("TENZU_BENCH_DIR", "/tmp/tenzu-cli-memory-bench");
  const long megabytes = std::atol(Env("TENZU_BENCH_MB", "200").c_str());
  const std::string outDir = dir + "/out";
  fs::create_directories(outDir);
  const std::string cli = Env("TENZU_CLI", TENZU_CLI_PATH);
  for (const char* kind : {"hostile", "big", "dims", "emptydefs"}) {
    const std::string file = dir + "/" + kind + ".jws";
    if (!Generate(kind, file, megabytes)) return 1;
    const std::string k = kind;
    const std::vector<std::vector<std::string>> commands = {
        {"/bin/cat", file}, {cli, "info", file}, {cli, "convert", "-q", "-j", "1", "-o", outDir, file}};
    for (const auto& args : commands) {
      const std::string name = args[0] == cli ? args[1] : "cat";
      benchmark::RegisterBenchmark((name + "/" + k).c_str(), Measure, args, file)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
