// A mark that one of tenzu's programs is running, which its installer looks
// for before it replaces the programs' files. One implementation per
// platform; where an installer needs none (POSIX systems, whose package
// managers replace files that are in use safely), it does nothing.
#pragma once

namespace tenzu {

// The name the mark is known by: the installer asks for the same. A named
// mutex on Windows, held until the process ends.
inline constexpr const wchar_t* kRunningMarkName = L"tenzu-program-running";

// Sets the mark for the life of this process.
void MarkProgramRunning();

}  // namespace tenzu
