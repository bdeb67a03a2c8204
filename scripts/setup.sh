#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or the ones
# named as arguments. As root it runs apt-get itself; otherwise it names
# what is missing and stops.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libjpeg-dev nlohmann-json3-dev
  libgtest-dev libbenchmark-dev time
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils imagemagick
  fonts-liberation
  python3 strace
  dpkg-dev file lintian appstream desktop-file-utils
  weston qt6-wayland
  wixl msitools osslsigncode openssl faketime patchelf debootstrap
)

if [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
