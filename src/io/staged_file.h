// New files that appear under their name only when complete.
//
// A StagedFile is written in the folder of its future name: without any name
// where the system allows (an unnamed file, on Linux), otherwise under a
// short temporary name ".tenzu-XXXXXXXX.tmp" (hidden on Windows too). Commit gives it its real name in one
// step, after moving an earlier file of that name aside as its backup. Until
// then nothing of the folder's named files has changed, and a StagedFile that
// is dropped leaves nothing behind (a kill can leave a temporary name, which
// RemoveStagingLeftovers clears at the next batch into the folder).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/file_handle.h"

namespace tenzu {

// The words of Commit's own reasons, before a file's name (and, for the
// backup, the system's text after ": "); readers of reasons find them by
// these.
inline constexpr char kFolderHasTheName[] = "a folder has the name ";
inline constexpr char kCannotKeepEarlierFile[] = "cannot keep the earlier file as ";

class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile() { Discard(); }
  StagedFile(StagedFile&& other) noexcept { *this = std::move(other); }
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the file in `folder` ("" for the current folder). On failure
  // `error` says why, in the system's words.
  [[nodiscard]] bool Create(const std::string& folder, std::string& error);

  // The open file, for writers that write to it directly.
  FileHandle Handle() const { return file_; }
  // The temporary name, empty for an unnamed file.
  const std::string& TempPath() const { return tempPath_; }

  // Writes all of `bytes` at the end of the content.
  [[nodiscard]] bool Write(std::string_view bytes, std::string& error);

  // Makes the content written so far durable on its own (fdatasync,
  // FlushFileBuffers).
  [[nodiscard]] bool Sync(std::string& error);

  // Gives the content the permission bits `mode` (07777 of a POSIX mode),
  // as the earlier file of the name had them. Windows files take their
  // folder's access rules instead: there this does nothing.
  [[nodiscard]] bool SetPermissions(uint32_t mode);

  // Gives the content the name `target`. When a file of that name exists it
  // is first renamed to `backup`, replacing an older file of that name; with
  // an empty `backup` the earlier file is replaced. When the earlier file
  // cannot be moved aside, or the name cannot be given, the folder's named
  // files are as they were (see the note in the source for the one case
  // where the backup name's earlier content cannot be restored), and
  // `error` says why. `backedUp` tells whether an earlier file was moved.
  [[nodiscard]] bool Commit(const std::string& target, const std::string& backup, bool& backedUp, std::string& error);

  // Drops the content: closes the file and removes its temporary name.
  void Discard();

 private:
  bool GiveName(const std::string& target, int& error);
  FileHandle file_ = kNoFile;
  std::string tempPath_;
};

// True for names of the temporary form StagedFile uses, and only for them.
bool IsStagingName(std::string_view fileName);

// Removes regular files in `folder` whose names have StagedFile's temporary
// form: leftovers of a batch that was killed. Nothing else is touched. Run
// only while holding the folder's lock (FolderLock), so that no batch is
// writing there. Returns how many were removed.
size_t RemoveStagingLeftovers(const std::string& folder);

// Flushes every file of the file system that holds `file` in one request
// (syncfs): a batch syncs a group of new files at once instead of each.
// Where the system has no such request only that one file is synced, and
// `wholeFileSystem` says which of the two was done.
[[nodiscard]] bool SyncFileSystemOf(FileHandle file, bool& wholeFileSystem, std::string& error);

// Makes the names last given in `folder` durable (fsync of the folder;
// on Windows the names are written through when given).
[[nodiscard]] bool SyncFolder(const std::string& folder, std::string& error);

}  // namespace tenzu
