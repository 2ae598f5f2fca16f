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
