// `tenzu-cli convert`: the batch conversion from scripts.
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "cli/commands.h"
#include "convert/batchplan.h"
#include "convert/batchrun.h"
#include "convert/unitval.h"
#include "formats/jwwunit.h"
#include "util/displaytext.h"

namespace fs = std::filesystem;

namespace tenzu::cli {
namespace {

struct ConvertOptions {
  std::string SaveFolder;
  std::string Reference;
  std::string ScaleMode = "jws";
  double ScaleValue = 1.0;
  unsigned Jobs = 0;
  bool Quiet = false;
  bool NoSync = false;
  bool Recursive = false;
  std::vector<std::string> Sources;
};

std::string ParentFolder(const std::string& file) {
  fs::path p = fs::path(file).parent_path();
  return p.empty() ? std::string(".") : p.string();
}

// Paths as they are shown on the terminal: control characters escaped.
std::string Shown(const std::string& path) { return EscapeControls(path); }

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

int RunConvert(const ConvertOptions& o) {
  std::error_code ec;
  if (!fs::is_directory(o.SaveFolder, ec)) {
    std::cerr << "tenzu-cli: save folder does not exist: " << Shown(o.SaveFolder) << "\n";
    return 2;
  }
  TConvertSettings settings;
  settings.ReferenceFile = o.Reference;
  settings.ScaleMode = o.ScaleMode == "fixed" ? kScaleModeFixed
                       : o.ScaleMode == "reference" ? kScaleModeReference
                                                    : kScaleModeJws;
  if (CheckedScaleValue(o.ScaleValue) != o.ScaleValue) {
    std::cerr << "tenzu-cli: --scale-value must be greater than 0 and at most 999999\n";
    return 2;
  }
  settings.ScaleValue = o.ScaleValue;
  const bool reference = o.Reference.empty() || fs::is_regular_file(o.Reference, ec);
  if (!reference) {
    std::cerr << "tenzu-cli: reference file not found, using the defaults of a new drawing: "
              << Shown(o.Reference) << "\n";
  }

  const std::string save = WithTrailingSeparator(o.SaveFolder);
  std::vector<TBatchItem> candidates;
  size_t unreadableFolders = 0;
  for (const std::string& src : o.Sources) {
    std::vector<std::pair<std::string, std::string>> files;  // folder, name
    if (fs::is_directory(src, ec)) {
      if (SameFolder(src, o.SaveFolder)) {
        std::cerr << "tenzu-cli: the save folder must differ from the source folder: " << Shown(src) << "\n";
        return 2;
      }
      // The folder's JWS files, and with -r those of its sub-folders, each
      // saved under the same sub-folder of the save folder. Folders that are
      // symbolic links are not entered (a link can make a loop), nor is the
      // save folder when it lies inside the tree.
      std::vector<std::pair<std::string, std::string>> folders = {{WithTrailingSeparator(src), ""}};
      for (size_t k = 0; k < folders.size(); ++k) {
        const auto [folder, relative] = folders[k];
        std::vector<std::string> names, subfolders;
        std::error_code lec;
        for (const auto& entry : fs::directory_iterator(folder, lec)) {
          std::error_code fec;
          std::string name = entry.path().filename().string();
          if (entry.is_symlink(fec) && entry.is_directory(fec)) continue;
          if (entry.is_directory(fec)) {
            if (o.Recursive && !SameFolder(entry.path().string(), o.SaveFolder))
              subfolders.push_back(std::move(name));
          } else if (entry.is_regular_file(fec) && HasJwsExtension(name)) {
            names.push_back(std::move(name));
          }
        }
        if (lec) {
          if (k == 0) {
            std::cerr << "tenzu-cli: cannot read folder " << Shown(src) << ": " << lec.message() << "\n";
            return 2;
          }
          // A sub-folder that cannot be read is a failure of the batch, not its end.
          ++unreadableFolders;
          std::cerr << "tenzu-cli: failed, cannot read folder " << Shown(folder) << ": "
                    << lec.message() << "\n";
          continue;
        }
        std::sort(names.begin(), names.end());
        std::sort(subfolders.begin(), subfolders.end());
        for (auto& n : names)
          candidates.push_back(TBatchItem{folder + n, save + relative + JwwTargetName(n), true});
        for (auto& d : subfolders) folders.emplace_back(folder + d + "/", relative + d + "/");
      }
      continue;
    } else if (fs::exists(fs::symlink_status(src, ec))) {
      const std::string folder = ParentFolder(src);
      if (SameFolder(folder, o.SaveFolder)) {
        std::cerr << "tenzu-cli: the save folder must differ from the source folder: " << Shown(src) << "\n";
        return 2;
      }
      files.emplace_back(WithTrailingSeparator(folder), fs::path(src).filename().string());
    } else {
      std::cerr << "tenzu-cli: no such file or folder: " << Shown(src) << "\n";
      return 2;
    }
    // The signature is tested by the conversion on the bytes it reads.
    for (auto& [folder, name] : files)
      candidates.push_back(TBatchItem{folder + name, save + JwwTargetName(name), true});
  }

  // Every target claimed by more than one source is found before anything
  // is written; those sources are refused, the rest of the batch goes on.
  const TBatchPlan plan = ResolveTargets(std::move(candidates));
  const std::vector<TBatchItem>& items = plan.Items;
  size_t refused = 0;
  for (const std::string& source : plan.Repeated)
    std::cerr << "tenzu-cli: given more than once, converted once: " << Shown(source) << "\n";
  for (const TTargetCollision& c : plan.Collisions) {
    refused += c.Sources.size();
    std::cerr << "tenzu-cli: refused, " << c.Sources.size()
              << " sources would be saved as the same file " << Shown(c.Target)
              << "; none of them is converted:\n";
    for (const std::string& source : c.Sources) std::cerr << "  " << Shown(source) << "\n";
  }

  if (!o.Reference.empty() && reference) {
    TJwwData header;
    if (!ReadJwwFile(o.Reference, header))
      std::cerr << "tenzu-cli: reference file is not a readable JWW file, using the defaults of a new drawing: "
                << Shown(settings.ReferenceFile) << "\n";
  }

  // The sub-folders of the save folder that the outputs of -r go into are
  // made before the batch (so that each is locked for it); those made here
  // that stay empty, all of their files having failed, are removed after.
  std::vector<std::string> made;
  for (const TBatchItem& item : items) {
    const std::string folder = FolderOf(item.Target);
    for (size_t pos = folder.find('/', save.size()); pos != std::string::npos;
         pos = folder.find('/', pos + 1)) {
      const std::string part = folder.substr(0, pos);
      if (::mkdir(part.c_str(), 0777) == 0) made.push_back(part);
    }
  }

  const bool showProgress = !o.Quiet && ::isatty(2);
  size_t failed = 0;
  size_t skipped = 0;
  TBatchOptions options;
  options.Jobs = o.Jobs ? o.Jobs : std::max(1u, std::thread::hardware_concurrency());
  options.Durable = !o.NoSync;
  options.OnWaitForFolder = [](const std::string& folder) {
    std::cerr << "tenzu-cli: another conversion is writing into " << Shown(folder)
              << "; waiting for it to finish\n";
  };
  RunBatch(items, settings, options, [&](size_t i, const TConvertOutcome& r, size_t done) {
    if (showProgress) std::cerr << "\r\033[K";
    if (r.Result == TConvertResult::NotJws) {
      ++skipped;
      std::cerr << "tenzu-cli: skipped, not a JWS file: " << Shown(items[i].Source) << "\n";
    } else if (r.Result == TConvertResult::JwsUnreadable) {
      ++failed;
      std::cerr << "tenzu-cli: failed, cannot read " << Shown(items[i].Source)
                << " as a JWS file: " << Shown(r.Reason) << "\n";
    } else if (r.Result == TConvertResult::WriteFailed) {
      ++failed;
      std::cerr << "tenzu-cli: failed, cannot write " << Shown(items[i].Target) << " (from "
                << Shown(items[i].Source) << "): " << Shown(r.Reason) << "\n";
    }
    if (showProgress)
      std::cerr << "[" << done << "/" << items.size() << "] " << Shown(items[i].Source) << std::flush;
  });
  if (showProgress) std::cerr << "\r\033[K";
  for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
  failed += refused;
  const size_t considered = items.size() + refused - skipped;
  if (!o.Quiet) {
    std::cout << "converted " << (considered - failed) << " of " << considered << " JWS files";
    std::cout << " (" << failed << " failed, " << skipped << " skipped)\n";
  }
  return failed || unreadableFolders ? 1 : 0;
}

}  // namespace

void AddConvertCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<ConvertOptions>();
  CLI::App* sub = app.add_subcommand("convert", "Convert JWS files into JWW drawings");
  sub->add_option("-o,--output", o->SaveFolder, "Save folder (must exist, must differ from the source folders)")
      ->required();
  sub->add_option("--reference", o->Reference, "Reference JWW file whose header the outputs take");
  sub->add_option("--scale-mode", o->ScaleMode, "Layer-group scales: fixed, jws (the file's own) or reference")
      ->check(CLI::IsMember({"fixed", "jws", "reference"}));
  sub->add_option("--scale-value", o->ScaleValue, "N of the fixed scale 1/N (0 < N <= 999999)");
  sub->add_option("-j,--jobs", o->Jobs, "Parallel conversions (default: number of cores)")
      ->check(CLI::Range(1u, 256u));
  sub->add_flag("-q,--quiet", o->Quiet, "No progress line and no summary");
  sub->add_flag("-r,--recursive", o->Recursive,
                "Also convert the JWS files of each source folder's sub-folders, each into the "
                "same sub-folder of the save folder (created as needed)");
  sub->add_flag("--no-sync", o->NoSync,
                "Do not wait for the new drawings to reach the disk before they take their names "
                "(faster; after a power cut a target may be empty)");
  sub->add_option("SOURCE", o->Sources, "JWS files or folders of JWS files")->required();
  sub->callback([o, &exitCode] { exitCode = RunConvert(*o); });
}

}  // namespace tenzu::cli
