#include <CLI/CLI.hpp>

#include "cli/commands.h"

// Exit status: 0 when every file was handled, 1 when one failed, 2 for a usage error.
int main(int argc, char** argv) {
  CLI::App app{"tenzu-cli: converts Jw_cad JWS figure files into JWW drawings and shows what JW files hold"};
  app.set_version_flag("--version", std::string("tenzu-cli ") + TENZU_VERSION);
  app.require_subcommand(1);
  int exitCode = 0;
  tenzu::cli::AddInfoCommand(app, exitCode);
  tenzu::cli::AddConvertCommand(app, exitCode);
  tenzu::cli::AddListCommand(app, exitCode);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);  // prints help, or the usage error to stderr
    return code == 0 ? 0 : 2;
  }
  return exitCode;
}
