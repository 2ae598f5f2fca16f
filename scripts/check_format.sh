#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree is not laid out as
# clang-format lays it out (.clang-format). `bash scripts/check_format.sh
# --fix` lays them out.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}" 2>&1 | grep -E '^[^ ].*: error:' | cut -d: -f1 | sort -u >"${TMPDIR:-/tmp}/tenzu-format.$$" || true
if [ -s "${TMPDIR:-/tmp}/tenzu-format.$$" ]; then
  echo "check_format: not laid out as .clang-format says (bash scripts/check_format.sh --fix):"
  cat "${TMPDIR:-/tmp}/tenzu-format.$$"
  rm -f "${TMPDIR:-/tmp}/tenzu-format.$$"
  exit 1
fi
rm -f "${TMPDIR:-/tmp}/tenzu-format.$$"
echo "check_format: ${#files[@]} files laid out"
