#!/usr/bin/env bash
# The Debian packages that building and testing need, installed with apt-get
# when some are missing and this runs as root on Debian; elsewhere it names
# them and leaves the rest to the build, which leaves out what it cannot
# build (see Platforms in README.md). Called by `make` before it configures.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev
  libgcrypt20-dev libgpg-error-dev           # SHA-256 of the key-space digest
  libminizip-dev zlib1g-dev libexpat1-dev    # rosters as .xlsx and .ods
  libboost-dev libmimetic-dev libssl-dev)    # zorbi-class serve: HTTP, uploads, TLS
command -v dpkg >/dev/null || exit 0
missing=()
for package in "${packages[@]}"; do
  # The host's copy where another architecture's is installed too.
  dpkg -s "$package" >/dev/null 2>&1 || dpkg -s "$package:$(dpkg --print-architecture)" >/dev/null 2>&1 ||
    missing+=("$package")
done
((${#missing[@]})) || exit 0
if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
  echo "make: the build wants the Debian packages ${missing[*]}; as root: apt-get install ${missing[*]}" >&2
  exit 0
fi
echo "make: installing ${missing[*]}" >&2
apt-get -o DPkg::Lock::Timeout=600 update >/dev/null
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
  "${missing[@]}" >/dev/null
