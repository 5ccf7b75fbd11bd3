#!/usr/bin/env bash
# Installs the Debian packages the build needs. As root it installs what is missing;
# otherwise it prints the exact command and fails, so a build never half-starts.
set -euo pipefail
pkgs=(
  build-essential cmake pkg-config g++
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libbox2d-dev libfontconfig-dev libenet-dev fonts-dejavu-core gettext
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  xvfb xauth
)
if [ "${1:-}" = "--test" ]; then
  # The interoperability check, the fuzzers and the install check only run in the test command.
  pkgs+=(mono-devel clang libclang-rt-14-dev desktop-file-utils appstream python3)
  # ffprobe reads back the videos the game writes.
  pkgs+=(ffmpeg)
fi
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  $cmd
else
  echo "Missing Debian packages. Run as root:"
  echo "  sudo apt-get update && sudo $cmd"
  exit 1
fi
