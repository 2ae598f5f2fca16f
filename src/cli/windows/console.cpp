#include "cli/console.h"

// <windows.h> first: the other Windows headers use its types.
#include <windows.h>

#include <shellapi.h>

#include <cstdlib>

#include "io/windows/wide_path.h"

namespace tenzu::cli {
namespace {

UINT gEarlierOutputCodePage = 0;

// The console belongs to the shell that started the program: its code page
// goes back when the program ends.
void RestoreOutputCodePage() {
  if (gEarlierOutputCodePage) ::SetConsoleOutputCP(gEarlierOutputCodePage);
}

}  // namespace

void PrepareConsole() {
  const UINT earlier = ::GetConsoleOutputCP();
  if (earlier != 0 && earlier != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
    gEarlierOutputCodePage = earlier;
    std::atexit(RestoreOutputCodePage);
  }
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> args;
  args.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string arg = Utf8FromWide(wide[i]);
    if (i > 0)
      for (char& c : arg)
        if (c == '\\') c = '/';
    args.push_back(std::move(arg));
  }
  ::LocalFree(wide);
  return args;
}

bool ErrorStreamIsTerminal() {
  // A console whose screen takes the escape that clears the progress line.
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (err == INVALID_HANDLE_VALUE || !::GetConsoleMode(err, &mode)) return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
         ::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

}  // namespace tenzu::cli
