/*
 * Turns the core's English reasons into Japanese sentences for the user. ClassifyFailure sorts a
 * reason into a kind purely by its text, so the constants matched here must agree with the wording
 * of the code that gives the reasons. ReadFailureText and SaveFailureText word the kinds that
 * differ between reading and saving and leave the rest to CommonText. SaveFailureText first takes
 * off the words wrapped around a name or an inner cause, and calls itself for that cause.
 */
#include "convert/failure_text.h"

#include <cctype>

#include "convert/batch_run.h"
#include "convert/convert.h"
#include "formats/not_a_drawing.h"
#include "io/native_file.h"
#include "io/staged_file.h"
#include "io/system_error.h"
#include "util/readable_name.h"

namespace tenzu {
namespace {

// The readers name the place they stopped as "... at offset N" (or "which
// begins at offset N" in a JWW header), and a file that ends early as
// "file ends inside ...".
constexpr std::string_view kOffsetWord = "offset ";
constexpr std::string_view kFileEnds = "file ends";
constexpr std::string_view kOldVersion = "JWW version ";
constexpr std::string_view kOldVersionEnd = " is older than";

// Takes the first "offset " that a digit follows and passes over those without one. Reading stops
// at the first other character, so "at offset 120: expected" gives 120.
std::optional<uint64_t> OffsetIn(std::string_view reason) {
  for (size_t at = reason.find(kOffsetWord); at != std::string_view::npos; at = reason.find(kOffsetWord, at + 1)) {
    size_t p = at + kOffsetWord.size();
    if (p >= reason.size() || !std::isdigit(static_cast<unsigned char>(reason[p]))) continue;
    uint64_t n = 0;
    for (; p < reason.size() && std::isdigit(static_cast<unsigned char>(reason[p])); ++p)
      n = n * 10 + static_cast<uint64_t>(reason[p] - '0');
    return n;
  }
  return std::nullopt;
}

// 1234567 as "1,234,567", as Explorer shows sizes.
std::string Grouped(uint64_t n) {
  std::string digits = std::to_string(n);
  // Commas go in from the right, so the places still to come do not shift: 1234567 gets one at 4,
  // then one at 1. Up to three digits stay as they are.
  for (size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

std::string DamagedText(const FailureCause& cause) {
  // A file that ends early may be reported without an offset; the position is then left out.
  if (!cause.Offset) return "ファイルが壊れています";
  return "ファイルが壊れています（先頭から " + Grouped(*cause.Offset) + " バイトの位置）";
}

// What a reason's kind means to the user, the same whether a file was read
// or saved; "" for the kinds each side words on its own.
std::string CommonText(const FailureCause& cause) {
  switch (cause.Kind) {
    case FailureKind::DiskFull: return "ディスクの空き容量が足りません";
    case FailureKind::ReadOnly: return "読み取り専用のドライブです";
    case FailureKind::OutOfMemory: return "メモリが足りません";
    case FailureKind::NotRegular: return "通常のファイルではありません（FIFO、デバイスなど）";
    case FailureKind::NotADrawing: return "JWW・JWS形式の図面ではありません";
    case FailureKind::Damaged: return DamagedText(cause);
    case FailureKind::OldVersion: return "対応していない古い版のJWWファイルです（版 " + ReadableName(cause.Text) + "）";
    case FailureKind::NotFound:
    case FailureKind::NoPermission:
    case FailureKind::TooLarge:
    case FailureKind::IsAFolder:
    case FailureKind::Other: break;
  }
  return {};
}

}  // namespace

// The order of the tests matters: whole texts and fixed beginnings come first, and the search for
// an offset, which accepts a number anywhere in the text, comes last.
FailureCause ClassifyFailure(std::string_view reason) {
  FailureCause cause;
  if (reason == kOutOfMemoryText) {
    cause.Kind = FailureKind::OutOfMemory;
    return cause;
  }
  if (const std::optional<SystemFailure> failure = SystemFailureNamedBy(reason)) {
    switch (*failure) {
      case SystemFailure::NotFound: cause.Kind = FailureKind::NotFound; return cause;
      case SystemFailure::NoPermission: cause.Kind = FailureKind::NoPermission; return cause;
      case SystemFailure::DiskFull: cause.Kind = FailureKind::DiskFull; return cause;
      case SystemFailure::ReadOnly: cause.Kind = FailureKind::ReadOnly; return cause;
      case SystemFailure::TooLarge: cause.Kind = FailureKind::TooLarge; return cause;
      case SystemFailure::OutOfMemory: cause.Kind = FailureKind::OutOfMemory; return cause;
      case SystemFailure::IsAFolder: cause.Kind = FailureKind::IsAFolder; return cause;
      // These have no kind of their own. The break leaves only the switch, so the reason still
      // runs through the tests below and ends as Other if none of them matches.
      case SystemFailure::InputOutput:
      case SystemFailure::BadFile:
      case SystemFailure::Exists: break;
    }
  }
  if (reason == kNotADrawingText) {
    cause.Kind = FailureKind::NotADrawing;
    return cause;
  }
  if (reason.starts_with(kNotARegularFile)) {
    cause.Kind = FailureKind::NotRegular;
    return cause;
  }
  if (reason.starts_with(kOldVersion)) {
    // "JWW version 230 is older than ..." gives the text "230", cut out between the two phrases.
    // Without the second phrase the reason goes on to the tests below.
    const size_t end = reason.find(kOldVersionEnd);
    if (end != std::string_view::npos) {
      cause.Kind = FailureKind::OldVersion;
      cause.Text = std::string(reason.substr(kOldVersion.size(), end - kOldVersion.size()));
      return cause;
    }
  }
  cause.Offset = OffsetIn(reason);
  if (cause.Offset || reason.starts_with(kFileEnds)) {
    cause.Kind = FailureKind::Damaged;
    return cause;
  }
  // Kind still has its default, Other; the whole reason is kept because it is what the user will
  // be shown.
  cause.Text = std::string(reason);
  return cause;
}

std::string ReadFailureText(std::string_view reason) {
  const FailureCause cause = ClassifyFailure(reason);
  switch (cause.Kind) {
    case FailureKind::NotFound: return "ファイルが見つかりません";
    case FailureKind::NoPermission: return "アクセスが拒否されました（読み取りの権限がありません）";
    case FailureKind::TooLarge: return "ファイルが大きすぎます";
    case FailureKind::IsAFolder: return "ファイルではなくフォルダです";
    case FailureKind::Other: return "読み込めません（" + ReadableName(cause.Text) + "）";
    // CommonText returns an empty string for the five kinds handled above, so a kind it does not
    // word needs its own case here and in SaveFailureText, or the user sees no cause.
    default: return CommonText(cause);
  }
}

std::string SaveFailureText(std::string_view reason) {
  // Commit's and the batch's own words around a name or the system's text.
  if (reason.starts_with(kFolderHasTheName))
    return "保存先に同じ名前のフォルダ「" + ReadableName(reason.substr(std::string_view(kFolderHasTheName).size())) +
           "」があります";
  // The wrapped forms are taken apart before ClassifyFailure sees them: it searches the whole
  // text, and a file name such as "offset 5.BAK" could pass for a reader's offset.
  if (reason.starts_with(kCannotKeepEarlierFile)) {
    const std::string_view rest = reason.substr(std::string_view(kCannotKeepEarlierFile).size());
    // The backup's name is the file name of the target's path with ".BAK":
    // the system's text follows the last ": " after it.
    const size_t colon = rest.rfind(": ");
    // "plan.BAK: Permission denied" splits into the name "plan.BAK" and the cause "Permission
    // denied". Without ": " the whole rest is the name and no cause is added.
    const std::string_view name = colon == std::string_view::npos ? rest : rest.substr(0, colon);
    std::string text = "保存先の同じ名前のファイルを「" + ReadableName(name) + "」として残せません";
    if (colon != std::string_view::npos) text += "。" + SaveFailureText(rest.substr(colon + 2));
    return text;
  }
  if (reason.starts_with(kCannotMakeDurable))
    return "ディスクへの書き込みを完了できません。" +
           SaveFailureText(reason.substr(std::string_view(kCannotMakeDurable).size()));
  const FailureCause cause = ClassifyFailure(reason);
  switch (cause.Kind) {
    case FailureKind::NotFound: return "保存先のフォルダが見つかりません";
    case FailureKind::NoPermission: return "アクセスが拒否されました（書き込みの権限がありません）";
    case FailureKind::TooLarge: return "ファイルが大きすぎます（保存先のドライブに置ける大きさを超えています）";
    case FailureKind::IsAFolder: return "同じ名前のフォルダがあります";
    case FailureKind::Other: return "保存できません（" + ReadableName(cause.Text) + "）";
    default: return CommonText(cause);
  }
}

}  // namespace tenzu
