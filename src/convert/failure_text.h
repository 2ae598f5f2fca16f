// Why a file could not be read or saved, in the window's words. The reasons
// the core gives (ConvertOutcome::Reason, ReadDrawingFile's) are English,
// for the command line and its scripts: the system's text ("Permission
// denied"), a reader's offset and what it expected there, or a few words of
// tenzu's own around them. The window tells the kind of cause in Japanese
// instead; only a cause of no known kind shows the reason itself, in
// parentheses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tenzu {

enum class FailureKind {
  NotFound,      // no such file, or no folder on the way to it
  NoPermission,  // the user may not read or write it
  DiskFull,      // nothing more fits on the disk (or in the user's quota)
  ReadOnly,      // a read-only file system or medium
  TooLarge,      // larger than the system or the file system takes
  OutOfMemory,   // the memory left does not hold it
  IsAFolder,     // a folder where a file was expected
  NotRegular,    // a FIFO, a device or a socket
  NotADrawing,   // neither a JWW nor a JWS drawing
  Damaged,       // the reader found what the format does not allow
  OldVersion,    // a JWW version older than the reader takes
  Other,         // anything else: the reason is shown as it is
};

struct FailureCause {
  FailureKind Kind = FailureKind::Other;
  std::optional<uint64_t> Offset;  // Damaged: where in the file the reader stopped
  std::string Text;                // Other: the reason; OldVersion: the version
};

// The kind of a reason the core gave.
FailureCause ClassifyFailure(std::string_view reason);

// One sentence without a full stop for a file that could not be read (a
// source, a drawing to preview, the reference file): 「ファイルが見つかりません」,
// 「ファイルが壊れています（先頭から 1,234 バイトの位置）」.
std::string ReadFailureText(std::string_view reason);

// The same for a drawing that could not be saved: 「ディスクの空き容量が足りません」,
// 「保存先の同じ名前のファイルを「x.BAK」として残せません。同じ名前のフォルダがあります」.
std::string SaveFailureText(std::string_view reason);

}  // namespace tenzu
