#!/usr/bin/env bash
# Shared by scripts/run and scripts/test: install what is missing, then configure and build.
set -euo pipefail

NUVARI_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# NUVARI_SANITIZE=1 builds with the address and undefined-behaviour checks, in
# a folder of its own unless told, so that it never mixes with the normal build.
NUVARI_SANITIZE=${NUVARI_SANITIZE:-0}
if [ "$NUVARI_SANITIZE" = 1 ]; then
  NUVARI_BUILD=${NUVARI_BUILD:-$NUVARI_ROOT/build-sanitize}
else
  NUVARI_BUILD=${NUVARI_BUILD:-$NUVARI_ROOT/build}
fi

# Everything the build, the tests and the program use, tools included: a
# minimal Debian has none of them, not even make.
NUVARI_PACKAGES=(
  qt6-base-dev libgl-dev libxcb1-dev cmake make g++ pkg-config libgtest-dev libbenchmark-dev
  libcurl4-openssl-dev libavformat-dev libavutil-dev python3 python3-pyftpdlib
  qtkeychain-qt6-dev libfontconfig-dev libsecret-1-0 gnome-keyring dbus dbus-daemon dbus-bin xvfb xauth fonts-dejavu-core
  xdg-utils libgumbo-dev
)

# What only the tests use: an FTPS server that they start on ports of their own,
# the tool that makes its certificates, and the formatter the code is held to.
# scripts/test asks for them.
NUVARI_TEST_PACKAGES=(vsftpd openssl clang-format)

# Installs what is missing of NUVARI_PACKAGES and of the packages named.
nuvari_install_missing() {
  local missing=()
  local p
  for p in "${NUVARI_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # A service a package brings (vsftpd's FTP server) is neither started nor
  # started at boot: the tests run a server of their own, on loopback only.
  local policy=/usr/sbin/policy-rc.d made=""
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    made=1
    # An install cut short must not leave every later package's service unstarted.
    trap "$sudo rm -f $policy" EXIT
    trap "$sudo rm -f $policy; exit 130" INT TERM
  fi
  local status=0
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq || status=$?
  [ $status -eq 0 ] && { $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" || status=$?; }
  if [ -n "$made" ]; then
    $sudo rm -f "$policy"
    trap - EXIT INT TERM
  fi
  if printf '%s\n' "${missing[@]}" | grep -qx vsftpd; then
    $sudo systemctl disable vsftpd >/dev/null 2>&1 || $sudo update-rc.d vsftpd disable >/dev/null 2>&1 || true
  fi
  return $status
}

# NUVARI_WERROR=1 (as CI sets it) makes every compiler warning an error.
nuvari_build() {
  local werror=OFF sanitize=OFF
  [ "${NUVARI_WERROR:-0}" = 1 ] && werror=ON
  [ "$NUVARI_SANITIZE" = 1 ] && sanitize=ON
  cmake -S "$NUVARI_ROOT" -B "$NUVARI_BUILD" -DCMAKE_BUILD_TYPE="${NUVARI_BUILD_TYPE:-RelWithDebInfo}" \
    -DNUVARI_WERROR="$werror" -DNUVARI_SANITIZE="$sanitize" >/dev/null
  cmake --build "$NUVARI_BUILD" -j"${NUVARI_JOBS:-$(nproc)}"
}
