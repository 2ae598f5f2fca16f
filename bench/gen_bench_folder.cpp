// Writes the benchmarks' 500 parts (bench_folder.h) into a folder, for the
// command-line benchmarks:
//   gen_bench_folder FOLDER
#include <cstdio>
#include <filesystem>

#include "bench_folder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  const std::vector<std::string> paths = tenzu::bench::WriteParts(argv[1]);
  std::printf("%zu parts in %s\n", paths.size(), argv[1]);
  return paths.size() == static_cast<size_t>(tenzu::bench::kParts) ? 0 : 1;
}
