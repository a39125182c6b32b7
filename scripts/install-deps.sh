#!/usr/bin/env bash
# Installs the Debian packages the project builds with (and packages with: CPack's Debian
# generator reads the libraries' packages with dpkg-shlibdeps; python3 runs the asset generator,
# whose output a test compares with the asset folder), when any is missing; with --bench, also
# what scripts/run-bench.sh needs to print its table; with --fuzz, the fuzzing toolchain.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev
  libsdl2-dev libimgui-dev libepoxy-dev libstb-dev libassimp-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri
  dpkg-dev file desktop-file-utils
  python3
)
if [ "${1:-}" = "--bench" ]; then packages+=(time); fi
# The fuzz targets build with clang and link libFuzzer (scripts/fuzz.sh).
if [ "${1:-}" = "--fuzz" ]; then packages+=(clang libfuzzer-14-dev libclang-rt-14-dev); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
