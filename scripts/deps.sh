#!/usr/bin/env bash
# Installs the Debian 12 packages tenzu needs to build, test and run, and the
# screen its picture programs draw on (xvfb), when missing.
set -euo pipefail
PKGS=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
      qt6-base-dev libgl1-mesa-dev libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
      qt6-svg-dev qt6-translations-l10n fonts-ipafont-gothic fonts-ipafont-mincho python3 util-linux
      desktop-file-utils xdg-utils libfile-mimeinfo-perl shared-mime-info dpkg-dev
      g++-mingw-w64-x86-64-posix googletest wine64 wine nsis xz-utils
      python3-ezdxf librecad poppler-utils imagemagick clang-format clang-tidy xvfb)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
