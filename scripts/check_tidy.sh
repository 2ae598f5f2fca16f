#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy, and src/ui/.clang-tidy for the Qt code) over
# every .cpp under src/ that BUILD_DIR compiles, as its compile_commands.json
# lists them; fails on any finding. The build must have been built: the
# window code's compile commands name its generated (moc) include folder.
#   bash scripts/check_tidy.sh build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: check_tidy.sh BUILD_DIR}
commands="$build/compile_commands.json"
if [ ! -f "$commands" ]; then
  echo "check_tidy: no $commands (configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
  exit 2
fi
root=$(pwd -P)
started=$SECONDS
# The sources of the tree's src/ folder that the build compiles, each once.
mapfile -t files < <(python3 - "$commands" "$root/src/" <<'PY'
import json, os, sys
commands, src = sys.argv[1], sys.argv[2]
seen = set()
for entry in json.load(open(commands)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(src) and path.endswith(".cpp") and path not in seen:
        seen.add(path)
        print(path)
PY
)
if [ ${#files[@]} -eq 0 ]; then
  echo "check_tidy: $commands lists no source of src/" >&2
  exit 2
fi
log="${TMPDIR:-/tmp}/tenzu-tidy.$$"
keys="${TMPDIR:-/tmp}/tenzu-tidy-keys.$$"
status=0
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
# Sources found clean before, unchanged with every header they include and
# checked by the same rules (scripts/tidy_cache.py), are not read again.
# TENZU_TIDY_CACHE=off checks every one.
all=${#files[@]}
cache="${TENZU_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tenzu}/tidy"
if [ "${TENZU_TIDY_CACHE:-on}" != off ]; then
  if ! python3 scripts/tidy_cache.py pending "$commands" "$root" "$cache" "$tidy" "$keys" "${files[@]}" >"$log"; then
    echo "check_tidy: cannot tell which sources were found clean before (scripts/tidy_cache.py)" >&2
    exit 2
  fi
  mapfile -t files <"$log"
fi
if [ ${#files[@]} -eq 0 ]; then
  rm -f "$keys"
  echo "check_tidy: $all files clean, all unchanged since found clean, in $((SECONDS - started)) s"
  exit 0
fi
if [ -n "$runner" ]; then
  # run-clang-tidy takes patterns: each file, anchored, with its dots escaped.
  mapfile -t patterns < <(printf '%s\n' "${files[@]}" | sed 's/[.]/\\./g; s/^/^/; s/$/$/')
  "$runner" -clang-tidy-binary "$tidy" -p "$build" -quiet -j "$(nproc)" "${patterns[@]}" >"$log" 2>&1 || status=$?
else
  printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 1 "$tidy" -p "$build" --quiet >"$log" 2>&1 || status=$?
fi
# Only findings (file:line:col: warning/error) count; clang-tidy also counts
# aloud the warnings of headers it does not check.
sed -i 's/\x1b\[[0-9;]*m//g' "$log"
if grep -qE '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$log"; then
  grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$log" | sort -u
  status=1
elif [ "$status" -ne 0 ]; then
  cat "$log"
fi
rm -f "$log"
took=$((SECONDS - started))
if [ "$status" -ne 0 ]; then
  rm -f "$keys"
  echo "check_tidy: findings above (${#files[@]} of $all files checked, $took s)" >&2
  exit 1
fi
[ -f "$keys" ] && python3 scripts/tidy_cache.py remember "$cache" "$keys"
echo "check_tidy: $all files clean ($((all - ${#files[@]})) unchanged since found clean) in $took s"
