#!/usr/bin/env python3
"""Which sources clang-tidy need not read again, for scripts/check_tidy.sh.

A source found clean is remembered by a key: a digest of clang-tidy's
version, the .clang-tidy files, the source's compile options (its paths taken
relative to the tree, so another clone of the same commit finds the same
key) and the source as the preprocessor gives it with every header it
includes, comments kept (NOLINT). The same key means the same text checked by
the same rules, so the same verdict. Only clean sources are remembered; the
keys live in the cache folder outside the tree, beside Qt for Windows.

  tidy_cache.py pending COMPILE_COMMANDS ROOT CACHE TIDY KEYS_FILE FILE...
      prints the files that have no clean key, one a line; writes the keys
      of all to KEYS_FILE for `remember`
  tidy_cache.py remember CACHE KEYS_FILE
      marks every key of KEYS_FILE clean
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys


def compile_entries(commands_path):
    entries = {}
    for entry in json.load(open(commands_path)):
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        entries.setdefault(path, entry)
    return entries


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def preprocessed(entry):
    """The source as the compiler's preprocessor reads it, comments kept."""
    args = arguments_of(entry)
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD"):
            continue
        out.append(a)
    run = subprocess.run(out + ["-E", "-C", "-P", "-o", "-"], cwd=entry["directory"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if run.returncode != 0:
        return None
    return run.stdout, out


def key_of(entry, root, common):
    pre = preprocessed(entry)
    if pre is None:
        return None
    text, args = pre
    digest = hashlib.sha256(common)
    options = " ".join(a for a in args[1:]).replace(root, "")
    digest.update(options.encode())
    digest.update(b"\0")
    digest.update(text.replace(root.encode(), b""))
    return digest.hexdigest()


def pending(commands_path, root, cache, tidy, keys_file, files):
    entries = compile_entries(commands_path)
    version = subprocess.run([tidy, "--version"], stdout=subprocess.PIPE).stdout
    common = hashlib.sha256(version)
    for config in (".clang-tidy", "src/ui/.clang-tidy"):
        path = os.path.join(root, config)
        common.update(config.encode())
        common.update(open(path, "rb").read() if os.path.exists(path) else b"")
    common = common.digest()
    os.makedirs(os.path.join(cache, "clean"), exist_ok=True)
    root = root.rstrip("/") + "/"
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        keys = list(pool.map(lambda f: key_of(entries[f], root, common) if f in entries else None, files))
    left = []
    with open(keys_file, "w") as out:
        for f, k in zip(files, keys):
            if k is None or not os.path.exists(os.path.join(cache, "clean", k)):
                left.append(f)
            if k is not None:
                out.write(k + "\n")
    for f in left:
        print(f)


def remember(cache, keys_file):
    for k in open(keys_file).read().split():
        open(os.path.join(cache, "clean", k), "w").close()
    os.remove(keys_file)


if __name__ == "__main__":
    if sys.argv[1] == "pending":
        pending(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6], sys.argv[7:])
    elif sys.argv[1] == "remember":
        remember(sys.argv[2], sys.argv[3])
    else:
        sys.exit("usage: tidy_cache.py pending|remember ...")
