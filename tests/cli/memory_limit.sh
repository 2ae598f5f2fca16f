#!/usr/bin/env bash
# Memory running out under an address-space limit: `convert`, `info` and
# `render` fail the drawing that does not fit with "Cannot allocate memory",
# go on with the others and exit with 1 (0 where everything fitted), never
# with a signal's status. Needs prlimit (util-linux) and the generator of
# benchmark inputs (third argument).
set -uo pipefail
CLI=$1
DATA=$2
GEN=$3
fail() { echo "FAIL: $*"; exit 1; }
# The sanitizers reserve terabytes of address space: no limit leaves them room.
if grep -qa "AddressSanitizer" "$CLI"; then
  echo "memory_limit: skipped, the sanitizer build cannot run under an address-space limit"
  exit 0
fi
command -v prlimit >/dev/null || fail "prlimit is missing (util-linux)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/in" "$tmp/out"
"$GEN" big "$tmp/in/big.jws" 1500000 >/dev/null || fail "cannot make the large drawing"
cp "$DATA/samples/jws/CLOCKSP.jws" "$tmp/in/small.jws"
cp "$DATA/samples/jww/Test2.jww" "$tmp/small.jww"

# Runs the command under `mib` MiB of address space; fills $rc and $tmp/err.
limited() {
  local mib=$1
  shift
  prlimit --as=$((mib * 1024 * 1024)) "$CLI" "$@" >"$tmp/out.txt" 2>"$tmp/err"
  rc=$?
}

# Exit 0, or 1 with the cause of each failure told; the small drawing is
# always handled.
check() {
  local what=$1 small=$2
  [ $rc -lt 128 ] || fail "$what: killed by a signal (exit $rc): $(cat "$tmp/err")"
  [ $rc -le 1 ] || fail "$what: exit $rc: $(cat "$tmp/err")"
  if [ $rc = 1 ]; then
    grep -q "big.jws.*Cannot allocate memory" "$tmp/err" || fail "$what: exit 1 without the cause: $(cat "$tmp/err")"
  fi
  if grep -q "small" "$tmp/err"; then fail "$what: the small drawing failed too: $(cat "$tmp/err")"; fi
  [ -z "$small" ] || [ -s "$small" ] || fail "$what: the small drawing was not handled"
}

# Builds without Qt have no pictures to draw.
renders=1
"$CLI" render -q -o "$tmp" "$tmp/small.jww" 2>&1 | grep -q "not available" && renders=0
declare -a converted_at
for mib in 120 160 220 300 2000; do
  rm -rf "$tmp/out" && mkdir "$tmp/out"
  limited $mib convert -q -j 2 -o "$tmp/out" "$tmp/in/big.jws" "$tmp/in/small.jws"
  check "convert at $mib MiB" "$tmp/out/small.jww"
  [ $rc = 1 ] || [ -s "$tmp/out/big.jww" ] || fail "convert at $mib MiB: exit 0 without big.jww"
  [ $rc = 0 ] || [ ! -e "$tmp/out/big.jww" ] || fail "convert at $mib MiB: a failed drawing left big.jww"
  [ "$(find "$tmp/out" -name '.tenzu-*' | wc -l)" = 0 ] || fail "convert at $mib MiB: temporary files left"
  converted_at[$mib]=$rc

  limited $mib info "$tmp/in/big.jws" "$tmp/in/small.jws"
  check "info at $mib MiB" ""
  grep -q "small.jws" "$tmp/out.txt" || fail "info at $mib MiB: no report of the small drawing"

  if [ $renders = 1 ]; then
    rm -f "$tmp/out/"*.png
    limited $mib render -q -o "$tmp/out" "$tmp/in/big.jws" "$tmp/small.jww"
    check "render at $mib MiB" "$tmp/out/small.png"
  fi
done
# The limit this command is known for: a 1.5-million-entity drawing does
# not fit in 220 MiB; with room enough it converts.
[ "${converted_at[220]}" = 1 ] || fail "convert at 220 MiB: want exit 1, got ${converted_at[220]}"
[ "${converted_at[2000]}" = 0 ] || fail "convert at 2000 MiB: want exit 0, got ${converted_at[2000]}"
echo "memory_limit: ok"
