// A fresh folder under the system's temporary folder, removed with all its
// content when the test ends, and small helpers to put files into it. Names
// and paths are tenzu's path texts (UTF-8 on Windows), so Japanese names
// work whatever the system's code page is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tenzu::testing {

// std::filesystem paths from and to path texts: the same bytes on POSIX
// systems, UTF-8 to and from UTF-16 on Windows, where the text separates
// with "/" as tenzu's path texts do.
inline std::filesystem::path FsPath(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

class ScratchDir {
 public:
  ScratchDir() {
    // A new name of random letters, made by this process alone, readable
    // by its owner only (as mkdtemp makes it).
    std::random_device rd;
    std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd());
    const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = "tenzu-test-";
      for (int i = 0; i < 6; ++i) name += letters[rng() % 36];
      std::error_code ec;
      if (std::filesystem::create_directory(base / name, ec)) {
        path_ = base / name;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        return;
      }
    }
    throw std::runtime_error("cannot make a scratch folder");
  }
  ~ScratchDir() {
    std::error_code ec;
    // Files made read-only by a test must not stop the clean-up.
    // Stepped with the error code: a destructor must not throw, whatever
    // the test left behind.
    for (std::filesystem::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ec);
    ec.clear();
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The folder with a trailing separator, as the file list takes it.
  std::string Folder() const { return PathText(path_) + "/"; }
  std::string File(std::string_view name) const { return PathText(path_ / FsPath(name)); }

  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string p = File(name);
    std::ofstream out(FsPath(p), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p);
    return p;
  }
  std::string Write(std::string_view name, const std::vector<uint8_t>& bytes) const {
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tenzu::testing
