#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/console.h"
#include "io/running_mark.h"

namespace {

// The program but for the last resort against exceptions. Exit status: 0
// when every file was handled, 1 when one failed, 2 for a usage error.
int Run(int argc, char** argv) {
  tenzu::cli::PrepareConsole();
  tenzu::MarkProgramRunning();
  std::vector<std::string> args = tenzu::cli::ProgramArguments(argc, argv);
  std::vector<char*> argp;
  argp.reserve(args.size() + 1);
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  CLI::App app{"tenzu-cli: converts Jw_cad JWS figure files into JWW drawings and shows what JW files hold"};
  app.set_version_flag("--version", std::string("tenzu-cli ") + TENZU_VERSION);
  app.require_subcommand(1);
  // Paths may start with "/" on every system (CLI11 would take "/name" for
  // an option on Windows); set before the subcommands, which inherit it.
  app.allow_windows_style_options(false);
  int exitCode = 0;
  tenzu::cli::AddInfoCommand(app, exitCode);
  tenzu::cli::AddConvertCommand(app, exitCode);
  tenzu::cli::AddListCommand(app, exitCode);
  tenzu::cli::AddRenderCommand(app, exitCode);
  tenzu::cli::AddExportCommand(app, exitCode);
  try {
    app.parse(static_cast<int>(args.size()), argp.data());
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);  // prints help, or the usage error to stderr
    return code == 0 ? 0 : 2;
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // The commands fail a file that does not fit in memory and go on; this
    // is the last resort when memory runs out around them. No allocation.
    std::fputs("tenzu-cli: Cannot allocate memory\n", stderr);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tenzu-cli: %s\n", e.what());
    return 1;
  }
}
