// The temporary names of staged files, shared by the platforms' StagedFile.
#pragma once

#include <string>

namespace tenzu {

// A folder text to put a name after; "" is the current folder.
std::string FolderPart(const std::string& folder);

// A fresh temporary name ".tenzu-XXXXXXXX.tmp" in `folder`. Creating it
// must still refuse an existing file: names can collide.
std::string TemporaryName(const std::string& folder);

// How many fresh names a creation tries before it gives up.
constexpr int kTemporaryNameAttempts = 32;

}  // namespace tenzu
