#!/usr/bin/env bash
# `tenzu-cli convert` never loses a drawing and never reports a failure as
# success: a full disk, a backup name that cannot be replaced, colliding
# targets, unreadable sources, file names with control characters, and a
# batch killed on either way of writing (unnamed files, or temporary names
# where /proc is missing), followed by the next batch into the same folder.
# Parts that need the superuser (mounts, another user) are skipped without it.
set -uo pipefail
CLI=$1
DATA=$2
SAMPLES=$DATA/samples
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "skip: $*"; }
tmp=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null; done
  chmod -R u+w "$tmp" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
root=0
[ "$(id -u)" = 0 ] && root=1

# A JWS file of N identical lines (49 bytes each after the first).
make_jws() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
path, n = sys.argv[1], int(sys.argv[2])
head = b"JwsData" + bytes(193) + struct.pack("<i", 420) + bytes(16)
head += struct.pack("<16d", *([1.0] * 16)) + bytes(24 + 80)
assert len(head) == 452
count = struct.pack("<H", n) if n < 0xFFFF else b"\xff\xff" + struct.pack("<I", n)
attrs = struct.pack("<IBHHHHH", 0, 1, 2, 0, 0, 0, 0)
coords = struct.pack("<4d", 0.0, 0.0, 100.0, 50.0)
first = b"\xff\xff" + struct.pack("<HH", 420, 8) + b"CDataSen" + attrs + coords
later = struct.pack("<H", 0x8001) + attrs + coords
with open(path, "wb") as f:
    f.write(head + count + (first if n else b""))
    left = max(n - 1, 0)
    while left:
        k = min(left, 100000)
        f.write(later * k)
        left -= k
    f.write(struct.pack("<H", 0))
PY
}

# --- Colliding targets: refused with both sources named, nothing lost ------
mkdir -p "$tmp/c/a" "$tmp/c/b" "$tmp/c/o"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/c/a/x.jws"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/c/b/x.jws"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/c/a/y.jws"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/c/a/y.JWS"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/c/a/z.jws"
printf 'earlier drawing' >"$tmp/c/o/x.jww"
printf 'earlier backup' >"$tmp/c/o/x.BAK"
out=$("$CLI" convert -q -o "$tmp/c/o" "$tmp/c/a/x.jws" "$tmp/c/b/x.jws" "$tmp/c/a" 2>&1)
status=$?
[ $status = 1 ] || fail "collisions: exit status $status, expected 1: $out"
grep -q "refused, 2 sources would be saved as the same file $tmp/c/o/x.jww" <<<"$out" || fail "collision of x not told: $out"
grep -q "^  $tmp/c/b/x.jws$" <<<"$out" || fail "second source of x not named: $out"
grep -q "^  $tmp/c/a/y.JWS$" <<<"$out" || fail "y.jws and y.JWS not refused: $out"
grep -q "given more than once, converted once: $tmp/c/a/x.jws" <<<"$out" || fail "repeated source not told: $out"
[ "$(cat "$tmp/c/o/x.jww")" = "earlier drawing" ] || fail "earlier x.jww changed"
[ "$(cat "$tmp/c/o/x.BAK")" = "earlier backup" ] || fail "earlier x.BAK changed"
[ -f "$tmp/c/o/z.jww" ] || fail "the rest of the batch did not go on"
[ ! -e "$tmp/c/o/y.jww" ] || fail "a refused target was written"
summary=$("$CLI" convert -o "$tmp/c/o" "$tmp/c/a/x.jws" "$tmp/c/b/x.jws" 2>/dev/null)
[ "$summary" = "converted 0 of 2 JWS files (2 failed, 0 skipped)" ] || fail "summary: $summary"

# --- -r mirrors the source tree: same names in different folders all kept -
mkdir -p "$tmp/r/in/a/b" "$tmp/r/in/c" "$tmp/r/in/bad" "$tmp/r/o/c"
for f in x.jws a/x.jws a/b/x.jws c/x.jws; do cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/r/in/$f"; done
head -c 600 "$SAMPLES/jws/CLOCKSP.jws" >"$tmp/r/in/bad/cut.jws"
ln -s "$tmp/r/in" "$tmp/r/in/a/loop"
printf 'earlier drawing' >"$tmp/r/o/c/x.jww"
out=$("$CLI" convert -q -r -o "$tmp/r/o" "$tmp/r/in" 2>&1)
[ $? = 1 ] || fail "-r with a cut file: want exit 1: $out"
for f in x a/x a/b/x c/x; do
  "$CLI" info "$tmp/r/o/$f.jww" >/dev/null 2>&1 || fail "-r: $f.jww missing or incomplete"
done
[ "$(cat "$tmp/r/o/c/x.BAK")" = "earlier drawing" ] || fail "-r: earlier drawing not kept as .BAK"
[ ! -e "$tmp/r/o/bad" ] || fail "-r: the folder of a failed file was left behind"
[ ! -e "$tmp/r/o/a/loop" ] || fail "-r: followed a link to a folder"
[ "$(find "$tmp/r/o" -type f | wc -l)" = 5 ] || fail "-r: unexpected files: $(find "$tmp/r/o" -type f)"

# --- A backup name that is a folder: the item fails, the target stays ------
mkdir -p "$tmp/k/o/p.BAK"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/k/p.jws"
printf 'earlier drawing' >"$tmp/k/o/p.jww"
out=$("$CLI" convert -q -o "$tmp/k/o" "$tmp/k/p.jws" 2>&1)
[ $? = 1 ] || fail "unreplaceable backup reported as success: $out"
grep -q "failed, cannot write $tmp/k/o/p.jww (from $tmp/k/p.jws): cannot keep the earlier file as p.BAK: Is a directory" <<<"$out" ||
  fail "backup failure without its reason: $out"
[ "$(cat "$tmp/k/o/p.jww")" = "earlier drawing" ] || fail "target overwritten without a backup"

# --- Unreadable sources are failures with the system's reason --------------
mkdir -p "$tmp/u/o"
ln -s "$tmp/u/vanished.jws" "$tmp/u/dangling.jws"
out=$("$CLI" convert -q -o "$tmp/u/o" "$tmp/u/dangling.jws" 2>&1)
[ $? = 1 ] || fail "a vanished source passed: $out"
grep -q "failed, cannot read $tmp/u/dangling.jws as a JWS file: No such file or directory" <<<"$out" || fail "vanished source: $out"
head -c 600 "$SAMPLES/jws/CLOCKSP.jws" >"$tmp/u/cut.jws"
out=$("$CLI" convert -q -o "$tmp/u/o" "$tmp/u/cut.jws" 2>&1)
grep -q "failed, cannot read $tmp/u/cut.jws as a JWS file: .* at offset [0-9]" <<<"$out" ||
  fail "a cut file without the reader's reason: $out"
printf 'not a figure' >"$tmp/u/text.jws"
out=$("$CLI" convert -q -o "$tmp/u/o" "$tmp/u/text.jws" 2>&1)
[ $? = 0 ] || fail "a file without the signature is a skip, not a failure: $out"
grep -q "skipped, not a JWS file" <<<"$out" || fail "skip not told: $out"
if [ $root = 1 ] && command -v setpriv >/dev/null; then
  cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/u/locked.jws"
  chmod 600 "$tmp/u/locked.jws"
  chmod 755 "$tmp" "$tmp/u"
  chmod 777 "$tmp/u/o"
  out=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$CLI" convert -q -o "$tmp/u/o" "$tmp/u/locked.jws" 2>&1)
  [ $? = 1 ] || fail "an unreadable source passed: $out"
  grep -q "failed, cannot read $tmp/u/locked.jws as a JWS file: Permission denied" <<<"$out" || fail "no permission: $out"
else
  skip "unreadable by another user"
fi

# --- Control characters of names never reach the terminal raw -------------
mkdir -p "$tmp/e/o"
printf 'not a figure' >"$tmp/e/$(printf 'a\033[31mred\nline.jws')"
out=$("$CLI" convert -q -o "$tmp/e/o" "$tmp/e" 2>&1)
if printf '%s' "$out" | grep -q $'\033'; then fail "raw ESC on the terminal: $out"; fi
grep -qF 'skipped, not a JWS file: '"$tmp"'/e/a\x1b[31mred\x0aline.jws' <<<"$out" || fail "escaped name not shown: $out"

# --- A full disk: the earlier target and backup survive byte for byte ------
if [ $root = 1 ] && mkdir -p "$tmp/f/o" && mount -t tmpfs -o size=160k tmpfs "$tmp/f/o" 2>/dev/null; then
  mounts+=("$tmp/f/o")
  make_jws "$tmp/f/big.jws" 6000
  printf 'earlier drawing' >"$tmp/f/o/big.jww"
  printf 'earlier backup' >"$tmp/f/o/big.BAK"
  for run in 1 2; do
    out=$("$CLI" convert -q -o "$tmp/f/o" "$tmp/f/big.jws" 2>&1)
    [ $? = 1 ] || fail "full disk reported as success (run $run): $out"
    grep -q "failed, cannot write $tmp/f/o/big.jww (from $tmp/f/big.jws): No space left on device" <<<"$out" ||
      fail "full disk without its reason: $out"
  done
  [ "$(cat "$tmp/f/o/big.jww")" = "earlier drawing" ] || fail "full disk: earlier target lost"
  [ "$(cat "$tmp/f/o/big.BAK")" = "earlier backup" ] || fail "full disk: earlier backup lost"
  [ "$(ls -A "$tmp/f/o" | wc -l)" = 2 ] || fail "full disk: files left: $(ls -A "$tmp/f/o")"
else
  skip "full disk (no tmpfs mount)"
fi

# --- Killed batches leave nothing the next batch does not clear ------------
# Many large drawings: the batch is still writing when it is killed.
mkdir -p "$tmp/g/in" "$tmp/g/o"
make_jws "$tmp/g/in/d0.jws" 400000
for i in 1 2 3 4 5 6 7; do cp "$tmp/g/in/d0.jws" "$tmp/g/in/d$i.jws"; done

# Kills the batch started by "$@" once a file matching $2 (a shell pattern
# in the save folder) appears; 0 when it was seen and killed in time.
kill_when() {
  local pattern=$1
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$! n
  # Up to a minute: on a loaded machine the first drawing may take seconds.
  for n in $(seq 1 6000); do
    if compgen -G "$tmp/g/o/$pattern" >/dev/null; then
      kill -9 $pid 2>/dev/null
      wait $pid 2>/dev/null
      return 0
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.01
  done
  kill -9 $pid 2>/dev/null
  wait $pid 2>/dev/null
  return 1
}

# Every drawing present (new or backup) is complete, and nothing else is there.
check_outputs() {
  local f
  for f in "$tmp/g/o"/.[!.]* "$tmp/g/o"/*; do
    [ -e "$f" ] || continue
    case $(basename "$f") in
      *.jww | *.BAK) "$CLI" info "$f" >/dev/null 2>&1 || fail "$1: incomplete output $f" ;;
      *) fail "$1: stray file $(basename "$f")" ;;
    esac
  done
}

# Unnamed files: a kill leaves no name at all.
if kill_when 'd*.jww' "$CLI" convert -q -j 1 -o "$tmp/g/o" "$tmp/g/in"; then
  check_outputs "killed batch (unnamed files)"
else
  fail "the batch ended before it could be killed"
fi
"$CLI" convert -q -o "$tmp/g/o" "$tmp/g/in" >/dev/null 2>&1 || fail "batch after a kill failed"
check_outputs "batch after a kill (unnamed files)"

# Temporary names, where /proc is missing: a kill leaves one behind, and the
# next batch into the folder removes it.
if [ $root = 1 ] && unshare -m true 2>/dev/null; then
  rm -f "$tmp/g/o"/*
  printf 'not ours' >"$tmp/g/o/.tenzu-notours.tmp"
  noproc() { unshare -m sh -c 'mount --make-rprivate / && mount -t tmpfs none /proc && exec "$@"' sh "$@"; }
  # The sanitizer build's leak check needs /proc and fails the exit status
  # without it: there the outputs below tell whether the batch worked.
  sanitized=0
  grep -qa "LeakSanitizer" "$CLI" && sanitized=1
  kill_when '.tenzu-????????.tmp' noproc "$CLI" convert -q -j 1 -o "$tmp/g/o" "$tmp/g/in" ||
    fail "no temporary name seen without /proc"
  compgen -G "$tmp/g/o/.tenzu-????????.tmp" >/dev/null || fail "the kill left no temporary file to clear"
  noproc "$CLI" convert -q -o "$tmp/g/o" "$tmp/g/in" >/dev/null 2>&1 || [ $sanitized = 1 ] ||
    fail "batch without /proc failed"
  [ "$(cat "$tmp/g/o/.tenzu-notours.tmp")" = "not ours" ] || fail "a file not of our pattern was removed"
  rm "$tmp/g/o/.tenzu-notours.tmp"
  check_outputs "batch after a kill (temporary names)"
  [ "$(ls "$tmp/g/o" | wc -l)" = 16 ] || fail "expected 8 outputs and 8 backups: $(ls "$tmp/g/o")"
else
  skip "killed batch without /proc"
fi
echo ok
