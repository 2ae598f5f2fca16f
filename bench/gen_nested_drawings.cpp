// Writes the hostile nested-block drawings of tests/support/nested_drawings.h
// into FOLDER (tests/data/hostile holds them):
//   gen_nested_drawings FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "support/nested_drawings.h"

// For each leaf kind in kNestedLeaves, writes one file into the folder named on the command line,
// with both name and bytes coming from the shared test helpers; the folder must already exist, and
// a stream error ends the run with status 1, leaving earlier files in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_nested_drawings FOLDER\n");
    return 2;
  }
  for (const tenzu::testing::NestedLeaf leaf : tenzu::testing::kNestedLeaves) {
    const std::string path = std::string(argv[1]) + "/" + tenzu::testing::NestedFileName(leaf);
    const std::vector<uint8_t> bytes = tenzu::testing::NestedDrawingBytes(leaf);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  }
  return 0;
}
