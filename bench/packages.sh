# Sourced by the benchmark scripts: the Debian packages a benchmark needs on
# a fresh machine (the compilers with their static libraries, cmake and
# ninja, libgcrypt for the build's digest program, xxd for the floors' data),
# installed with apt-get when missing and the script runs as root; elsewhere
# the script stops and names them.
zorbi_bench_packages=(gcc g++ libc6-dev cmake ninja-build xxd libgcrypt20-dev libgpg-error-dev)
if command -v dpkg >/dev/null; then
  zorbi_missing=()
  for package in "${zorbi_bench_packages[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || zorbi_missing+=("$package")
  done
  if ((${#zorbi_missing[@]})); then
    if [ "$(id -u)" = 0 ]; then
      apt-get -o DPkg::Lock::Timeout=600 update >/dev/null
      DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
        "${zorbi_missing[@]}" >/dev/null
    else
      echo "$0: needs the Debian packages ${zorbi_missing[*]} (apt-get install them as root)" >&2
      exit 1
    fi
  fi
else
  for tool in cc c++ cmake ninja xxd; do
    command -v "$tool" >/dev/null || { echo "$0: needs $tool" >&2; exit 1; }
  done
fi
