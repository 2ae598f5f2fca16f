// `tenzu-cli render` in a build without the render unit (no Qt Gui): the
// command is known, takes any arguments, says that it is not available and
// ends with status 2.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/commands.h"

namespace tenzu::cli {

void AddRenderCommand(CLI::App& app, int& exitCode) {
  constexpr int kCannotStart = 2;
  CLI::App* sub = app.add_subcommand("render", "Draw JWW and JWS drawings as pictures (not available in this build)");
  sub->allow_extras();
  sub->callback([&exitCode] {
    std::cerr << "tenzu-cli: render is not available in this build (it was built without Qt)\n";
    exitCode = kCannotStart;
  });
}

}  // namespace tenzu::cli
