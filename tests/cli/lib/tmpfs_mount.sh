# Output folders that fail for real: a tmpfs mounted in a mount namespace of
# its own, gone with the command. Sourced by the command-line tests; they set
# $tmp (their scratch folder) and $CLI (the tool) first.

# can_mount: true when this run may mount a tmpfs (root, namespaces allowed).
can_mount() {
  [ "$(id -u)" = 0 ] && mkdir -p "$tmp/m" &&
    unshare -m sh -c 'mount --make-rprivate / && mount -t tmpfs -o ro tmpfs "$1"' sh "$tmp/m" 2>/dev/null
}

# in_mount OPTIONS ARGUMENTS...: tenzu-cli with ARGUMENTS, with a tmpfs of
# OPTIONS on $tmp/m; what the tmpfs holds afterwards goes to $tmp/left.
in_mount() {
  local options=$1
  shift
  unshare -m sh -c 'mount --make-rprivate / && mount -t tmpfs -o "$1" tmpfs "$2" || exit 99
    folder=$2 left=$3
    shift 3
    "$@"
    status=$?
    ls -A "$folder" >"$left"
    exit $status' sh "$options" "$tmp/m" "$tmp/left" "$CLI" "$@"
}

# failing_folders NAME ARGUMENTS...: tenzu-cli with ARGUMENTS, whose last is
# the drawing and which write NAME into $tmp/m, on a read-only tmpfs and on a
# full one: exit status 1, the failure in the system's words, nothing left in
# the folder, and nothing in $tmp/m outside the mount.
failing_folders() {
  local name=$1 case options reason status
  shift
  local source=${*: -1}
  for case in "ro|Read-only file system" "size=4k|No space left on device"; do
    options=${case%%|*}
    reason=${case#*|}
    in_mount "$options" "$@" >/dev/null 2>"$tmp/err"
    status=$?
    [ $status = 1 ] || fail "$options output folder: exit status $status: $(cat "$tmp/err")"
    grep -qxF "tenzu-cli: failed, cannot write $tmp/m/$name (from $source): $reason" "$tmp/err" ||
      fail "$options output folder: $(cat "$tmp/err")"
    [ ! -s "$tmp/left" ] || fail "$options output folder holds: $(cat "$tmp/left")"
  done
  [ -z "$(ls -A "$tmp/m")" ] || fail "a mount reached the folder outside its namespace"
}
