#!/usr/bin/env bash
# Installs what is missing, builds tenzu and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tenzu-cli $( [ -f src/ui/CMakeLists.txt ] && echo --target tenzu )
if [ -x build/src/ui/tenzu ]; then
  exec build/src/ui/tenzu "$@"
else
  exec build/tenzu-cli --help
fi
