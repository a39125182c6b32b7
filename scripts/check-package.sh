#!/usr/bin/env bash
# Checks the Debian package on a fresh Debian machine: builds the release preset and its package,
# makes a minimal Debian system of the host's release in build/fresh-debian with debootstrap
# (kept for the next run), installs the package there with apt-get as a user would, and plays the
# version and the built-in session from the installed files. Needs root and Debian's package
# servers; it takes some minutes the first time. Not part of the tests: CTest's
# install.debian_package checks the package's contents without a second system.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "check-package: needs root (debootstrap and chroot)" >&2; exit 2; }
scripts/install-deps.sh
command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap
scripts/build.sh release >&2
cpack --preset release >/dev/null
deb=$(ls -t build/release/busgame_*_*.deb | head -n 1)
root=build/fresh-debian
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
if [ ! -x "$root/usr/bin/apt-get" ]; then
  rm -rf "$root"
  debootstrap --variant=minbase "$release" "$root" >&2
fi
cp "$deb" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
chroot "$root" /bin/sh -ec "
  export DEBIAN_FRONTEND=noninteractive HOME=/tmp
  apt-get update -qq
  apt-get install -y -qq ./tmp/$(basename "$deb") >/dev/null
  busgame --version
  cd /tmp && rm -rf session-data && busgame --data session-data >session.log 2>&1 || { cat session.log; exit 1; }
  tail -n 1 session.log
"
echo "check-package: $(basename "$deb") installs with apt-get on a fresh $release system and plays from its files"
