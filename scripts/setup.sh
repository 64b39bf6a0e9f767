#!/usr/bin/env bash
# Installs the Debian packages Vortex City needs, when they are missing: the player's set (what
# building and running the game takes), and with --developer also the developer's (tests,
# benchmarks, fuzzing, window tests, clang and its format and tidy tools, the install checks).
# Safe to run again: it installs nothing that is already there.
set -euo pipefail

# Building and running the game: compiler and build tools, the libraries it links (the font
# ships in content/; libcurl and libssl for the publisher's services), and Mesa's GL and EGL,
# which also serve the offscreen driver.
player_packages=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev libsodium-dev libfmt-dev nlohmann-json3-dev libglm-dev
  libcurl4-openssl-dev libssl-dev
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev
  libgl1-mesa-dri libegl1 libegl-mesa0
)
# Testing and measuring: GoogleTest and Google Benchmark, clang with its sanitizer and fuzzer
# runtimes (libclang-rt-dev), clang-format and clang-tidy for CI, Python for the layer check,
# git for the file lists of the format check, appstream for the install test's metainfo check;
# cpp-httplib for the local stand-in services (vortex-services) the tests run against.
developer_packages=(
  git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev clang-format clang-tidy
  appstream
  libcpp-httplib-dev
)

usage() {
  echo "usage: scripts/setup.sh [--developer]" >&2
  echo "  installs the player's packages; --developer adds the tests', benchmarks' and CI's" >&2
}

packages=("${player_packages[@]}")
case "${1:-}" in
  "") ;;
  --developer) packages+=("${developer_packages[@]}") ;;
  -h | --help)
    usage
    exit 0
    ;;
  *)
    echo "setup: unknown option $1" >&2
    usage
    exit 2
    ;;
esac
if [ $# -gt 1 ]; then
  usage
  exit 2
fi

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
