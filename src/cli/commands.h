// Subcommands of tenzu-cli. Each adds itself to the application; `exitCode`
// receives the command's exit status once it has run (0 success, 1 a file
// failed; usage errors are reported by main with status 2).
#pragma once

#include <CLI/CLI.hpp>

namespace tenzu::cli {

// `info [--json] FILE...`: what a JW file holds.
void AddInfoCommand(CLI::App& app, int& exitCode);

// `convert -o SAVE_FOLDER [...] SOURCE...`: JWS files into JWW drawings.
void AddConvertCommand(CLI::App& app, int& exitCode);

// `list [--type all|jw?|jww|jws] FOLDER`: the file list's rows of one folder.
void AddListCommand(CLI::App& app, int& exitCode);

// `render -o OUT_FOLDER [--format png|svg] [--size PIXELS] FILE...`: pictures
// of JWW and JWS drawings. Built from with_render/ where the render unit is
// built, from without_render/ (a command that says it is missing) elsewhere.
void AddRenderCommand(CLI::App& app, int& exitCode);

// `export --format dxf (-o OUT_FOLDER | --output-file FILE) [-r] FILE|FOLDER...`:
// drawings in other formats.
void AddExportCommand(CLI::App& app, int& exitCode);

}  // namespace tenzu::cli
