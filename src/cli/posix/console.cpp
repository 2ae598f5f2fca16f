/*
 * Command-line arguments pass through byte for byte here, and the console needs no preparation.
 */
#include "cli/console.h"

#include <unistd.h>

namespace tenzu::cli {

void PrepareConsole() {}

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

bool ErrorStreamIsTerminal() { return ::isatty(2) != 0; }

}  // namespace tenzu::cli
