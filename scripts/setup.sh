#!/usr/bin/env bash
# Installs the Debian packages Vortex City needs to build, test and run, when they are
# missing. Safe to run again: it installs nothing that is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git python3
  clang libclang-rt-dev clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libsodium-dev libfmt-dev libspdlog-dev nlohmann-json3-dev libglm-dev
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev fonts-dejavu-core
  libgl1-mesa-dri libegl1 libegl-mesa0
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev
  xvfb xauth
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "setup: these packages are missing and I am not root and there is no sudo: ${missing[*]}" >&2
  echo "setup: install them by hand (apt-get install ${missing[*]}) and run again" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get update -q; then
  echo "setup: apt-get update failed; check the network and the package sources" >&2
  exit 1
fi
if ! "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "setup: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi
echo "setup: done"
