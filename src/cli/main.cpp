#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
  CLI::App app{"tenzu-cli: converts Jw_cad JWS figure files into JWW drawings"};
  app.require_subcommand(1);
  CLI11_PARSE(app, argc, argv);
  return 0;
}
