// The benchmarks' folder of 500 parts (bench_folder.h) generated once into a
// temporary folder, removed when the program ends; for the benchmarks that
// run inside one program with Qt (thumbnails, PDF pages).
#pragma once

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_folder.h"

namespace tenzu::bench {

class PartsFolder {
 public:
  PartsFolder() {
    paths_ = WriteParts(folder_.path().toStdString());
    for (const std::string& path : paths_) bytes_ += QFileInfo(QString::fromStdString(path)).size();
  }
  const std::vector<std::string>& Paths() const { return paths_; }
  int64_t Bytes() const { return bytes_; }

 private:
  QTemporaryDir folder_;
  std::vector<std::string> paths_;
  int64_t bytes_ = 0;
};

inline const PartsFolder& Parts() {
  static PartsFolder parts;
  return parts;
}

}  // namespace tenzu::bench
