// The command line and the terminal as the system gives them to tenzu-cli.
// One implementation per platform.
#pragma once

#include <string>
#include <vector>

namespace tenzu::cli {

// Readies the console for the program's output: UTF-8 text shown as such.
void PrepareConsole();

// The program's arguments (the program's name first) as tenzu's path
// texts: the bytes given on POSIX systems; on Windows the command line's
// UTF-16 as UTF-8, with "\" written "/" (the separator the core splits at;
// Windows takes both, and no name holds either).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// True when the error stream is a terminal that can show the progress line.
bool ErrorStreamIsTerminal();

}  // namespace tenzu::cli
