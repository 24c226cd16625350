#!/usr/bin/env bash
# The release files, into dist/:
#   zorbi_VERSION_amd64.deb, zorbi_VERSION_arm64.deb   Debian packages (programs
#       linked dynamically against Debian's libraries, installed under /usr)
#   zorbi-VERSION-linux-amd64.tar.gz, ...-linux-arm64.tar.gz   the static programs
#       with manual pages, drawing, templates and README
#   zorbi-VERSION-windows-amd64.zip   the static .exe files, templates, drawing,
#       README as text with CR LF
#   zorbi-VERSION-source.tar.gz   the source of this commit: what a static
#       program needs to be linked again with a changed library
#   SHA256SUMS   one line per file, for `sha256sum -c SHA256SUMS`
#
# MAINTAINER="Name <address>" sets the packages' maintainer. DIST_PLATFORMS
# (default "amd64 arm64 windows") picks the platforms. Builds and staging
# trees go to build-dist/. Archive times come from the last commit
# (SOURCE_DATE_EPOCH), so the same commit gives the same archives.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

MAINTAINER=${MAINTAINER:-zorbi release build <zorbi-release@example.org>}
PLATFORMS=${DIST_PLATFORMS:-amd64 arm64 windows}
JOBS=${JOBS:-$(nproc)}
WORK=$PWD/build-dist
OUT=$PWD/dist

die() {
  echo "dist: $*" >&2
  exit 1
}

# The field goes into a control file and a changelog line: one line, one
# name, one address in angle brackets.
[[ $MAINTAINER =~ ^[^[:cntrl:]\<\>]+\ \<[^[:cntrl:][:space:]\<\>@]+@[^[:cntrl:][:space:]\<\>@]+\>$ ]] ||
  die "MAINTAINER must read \"Name <address>\", not \"$MAINTAINER\""
# The cross builds' toolchain files, checked before anything is built.
declare -A TOOLCHAIN=([amd64]="" [arm64]=cmake/toolchain-aarch64-linux-gnu.cmake
  [windows]=cmake/toolchain-mingw-w64-x86_64.cmake)
for platform in $PLATFORMS; do
  [[ -v TOOLCHAIN[$platform] ]] || die "unknown platform $platform (amd64, arm64, windows)"
  toolchain_file=${TOOLCHAIN[$platform]}
  [[ -z $toolchain_file || -f $toolchain_file ]] || die "$toolchain_file is missing: no $platform build"
done

git rev-parse --git-dir >/dev/null 2>&1 || die "make dist works in a git checkout (it packs the source of HEAD)"
git diff --quiet HEAD -- || echo "dist: warning: the work tree differs from HEAD; the source archive holds HEAD" >&2
# The project's version, from the one place that states it.
VERSION=$(sed -n 's/^project(zorbi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $VERSION ]] || die "no version in CMakeLists.txt"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

rm -rf "$OUT"
mkdir -p "$OUT" "$WORK"

# configure_and_build NAME [CMAKE ARGUMENTS...]: the programs only, in the
# build type the test suite runs. The programs must not depend on the folders
# they were built in: the source and build folders are mapped away in debug
# information and file names (so the GNU build-id, a hash of the program,
# depends on its content only). The time in a Windows program's header is
# SOURCE_DATE_EPOCH's, which the linker and strip take.
configure_and_build() {
  local name=$1
  shift
  local log=$WORK/$name.log
  # The later map wins where both match (the build folder lies inside).
  local folders="-ffile-prefix-map=$PWD=. -ffile-prefix-map=$WORK/$name=."
  rm -rf "${WORK:?}/$name"
  echo "dist: building $name"
  if ! { CFLAGS="${CFLAGS:-} $folders" CXXFLAGS="${CXXFLAGS:-} $folders" \
    cmake -S . -B "$WORK/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORBI_TESTS=OFF -DZORBI_BENCH=OFF -DZORBI_WERROR="${ZORBI_WERROR:-OFF}" "$@" &&
    cmake --build "$WORK/$name" -j "$JOBS"; } >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    die "the $name build failed (whole log: $log)"
  fi
}

cache_value() {  # cache_value BUILD_NAME VARIABLE
  sed -n "s/^$2:[A-Z]*=//p" "$WORK/$1/CMakeCache.txt"
}

toolchain_arguments() {  # toolchain_arguments PLATFORM: sets `toolchain`, the cmake arguments of its compiler
  toolchain=()
  [[ -z ${TOOLCHAIN[$1]} ]] || toolchain=("-DCMAKE_TOOLCHAIN_FILE=$PWD/${TOOLCHAIN[$1]}")
}

# Files get fixed modes and the commit's time, so the archives do not depend
# on the builder's umask or clock.
normalize_tree() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -perm /111 -exec chmod 0755 {} +
  find "$1" -type f ! -perm /111 -exec chmod 0644 {} +
  find "$1" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
}

# The libraries a static program of this build carries, found the way the
# compiler finds them, each with the Debian package that holds it.
static_library_packages() {  # static_library_packages BUILD_NAME LIBRARY...
  local build=$1 compiler triplet library file
  shift
  # A toolchain file names its compiler outside the cache.
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$WORK/$build"/CMakeFiles/*/CMakeCXXCompiler.cmake)
  [[ -x $compiler ]] || die "no C++ compiler found in the $build build"
  triplet=$("$compiler" -dumpmachine)
  for library in "$@"; do
    file=$("$compiler" -print-file-name="$library")
    if [[ $file != /* ]]; then
      file=/usr/lib/$triplet/$library
      [[ -f $file ]] || die "$library of $triplet not found"
    fi
    dpkg-query --search "$(realpath "$file")" | sed -n '1s/: .*//p'
  done | sort -u
}

# write_library_notice BUILD_NAME FOLDER LINE_END LIBRARY...: a text that
# names each library linked into the static programs, with its Debian
# package and version, and beside it each package's copyright file and the
# licence texts these refer to.
write_library_notice() {
  local build=$1 folder=$2 line_end=$3 packages package version
  shift 3
  packages=$(static_library_packages "$build" "$@")
  mkdir -p "$folder/licenses"
  {
    echo "The programs of this archive are linked statically. Besides zorbi's own"
    echo "code (its licence: copyright) they carry these libraries, as Debian 12 ships"
    echo "them (package and version):"
    echo
    for package in $packages; do
      version=$(dpkg-query --show --showformat='${Version}' "$package")
      printf '  %s %s\n' "$package" "$version"
      cp --dereference "/usr/share/doc/${package%%:*}/copyright" "$folder/licenses/${package%%:*}.copyright"
    done
    echo
    echo "The copyright and licence of each are in licenses/PACKAGE.copyright; the"
    echo "GNU licences these name (LGPL-2.1, LGPL-3, GPL-2, GPL-3) are in licenses/."
    echo "The source of each library is Debian's source package of that version"
    echo "(apt-get source, or snapshot.debian.org). To link the programs with a"
    echo "changed library, build them from zorbi's source (zorbi-$VERSION-source.tar.gz"
    echo "beside this archive; see its README) with that library installed."
  } >"$folder/LIBRARIES.txt"
  for license in LGPL-2.1 LGPL-3 GPL-2 GPL-3; do
    cp "/usr/share/common-licenses/$license" "$folder/licenses/$license"
  done
  if [[ $line_end == crlf ]]; then
    find "$folder/LIBRARIES.txt" "$folder/licenses" -type f -exec sed -i 's/\r*$/\r/' {} +
  fi
}

pack_tar() {  # pack_tar STAGE TOP_FOLDER ARCHIVE
  normalize_tree "$1/$2"
  tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    -C "$1" -cf - "$2" | gzip -9n >"$3"
}

# The static programs under bin/, their manual pages, the drawing and the
# templates under share/, README.md and the libraries' notice on top.
linux_archive() {  # linux_archive PLATFORM
  local platform=$1 name=zorbi-$VERSION-linux-$1 stage=$WORK/tar-$1 libraries
  local -a toolchain
  toolchain_arguments "$platform"
  configure_and_build "static-$platform" "${toolchain[@]}" -DZORBI_STATIC_PROGRAMS=ON
  rm -rf "$stage"
  cmake --install "$WORK/static-$platform" --prefix "$stage/$name" --strip >/dev/null
  cp README.md "$stage/$name/"
  install -d "$stage/$name/share/doc/zorbi"
  cp packaging/copyright "$stage/$name/share/doc/zorbi/copyright"
  libraries="libc.a libstdc++.a libgcc.a"
  [[ $platform == arm64 ]] && libraries+=" libmpfr.a libgmp.a"
  # zorbi-class's workbook reading, where the build found its libraries.
  if [[ $(cache_value "static-$platform" ZORBI_READS_SPREADSHEETS) == ON ]]; then
    libraries+=" libminizip.a libexpat.a libz.a"
  fi
  # The MIME library of serve's uploads, where the build found it.
  grep -q '^ZORBI_MIMETIC_LIBRARY:FILEPATH=/' "$WORK/static-$platform/CMakeCache.txt" && libraries+=" libmimetic.a"
  # OpenSSL, for serve's HTTPS, where the build found its static libraries.
  grep -q '^OPENSSL_CRYPTO_LIBRARY:FILEPATH=/.*\.a$' "$WORK/static-$platform/CMakeCache.txt" && libraries+=" libssl.a libcrypto.a"
  # shellcheck disable=SC2086
  write_library_notice "static-$platform" "$stage/$name/share/doc/zorbi" lf $libraries
  pack_tar "$stage" "$name" "$OUT/$name.tar.gz"
}

# The .exe files, templates and drawing side by side, README.txt with CR LF.
windows_archive() {
  local name=zorbi-$VERSION-windows-amd64 stage=$WORK/zip-windows
  local -a toolchain
  toolchain_arguments windows
  configure_and_build static-windows "${toolchain[@]}" -DZORBI_STATIC_PROGRAMS=ON
  rm -rf "$stage" "$WORK/zip-windows-install"
  cmake --install "$WORK/static-windows" --prefix "$WORK/zip-windows-install" --strip >/dev/null
  mkdir -p "$stage/$name"
  cp "$WORK"/zip-windows-install/bin/*.exe "$stage/$name/"
  cp "$WORK"/zip-windows-install/share/zorbi/* "$stage/$name/"
  sed 's/\r*$/\r/' README.md >"$stage/$name/README.txt"
  sed 's/\r*$/\r/' packaging/copyright >"$stage/$name/COPYRIGHT.txt"
  write_library_notice static-windows "$stage/$name" crlf libmingwex.a libwinpthread.a libstdc++.a libgcc.a
  normalize_tree "$stage/$name"
  (cd "$stage" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -9 -q "$OUT/$name.zip" -@)
}

# A Debian package from a staged /usr tree: the programs linked dynamically,
# built with Debian's hardening flags and stripped, gzipped manual pages, the
# copyright file and the changelog.
debian_package() {  # debian_package ARCHITECTURE
  local architecture=$1 platform=$1 build=dynamic-$1 package=$WORK/deb-$1 root depends strip
  local -a toolchain programs
  root=$package/debian/zorbi
  toolchain_arguments "$platform"
  (
    export DEB_HOST_ARCH=$architecture DEB_BUILD_MAINT_OPTIONS=hardening=+all
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
    LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
    export CXXFLAGS CFLAGS LDFLAGS
    configure_and_build "$build" "${toolchain[@]}" -DZORBI_STATIC_PROGRAMS=OFF
  )
  rm -rf "$package"
  DESTDIR=$root cmake --install "$WORK/$build" --prefix /usr --strip >/dev/null
  strip=$(cache_value "$build" CMAKE_STRIP)
  mapfile -t programs < <(find "$root/usr/bin" -type f | LC_ALL=C sort)
  "$strip" --remove-section=.comment --remove-section=.note "${programs[@]}"
  gzip -9n "$root"/usr/share/man/man1/*.1
  install -d "$root/usr/share/doc/zorbi"
  cp packaging/copyright "$root/usr/share/doc/zorbi/copyright"
  install -D --mode=0644 packaging/lintian-overrides "$root/usr/share/lintian/overrides/zorbi"
  {
    echo "zorbi ($VERSION) unstable; urgency=medium"
    echo
    echo "  * Release $VERSION."
    echo
    echo " -- $MAINTAINER  $(date --utc --date="@$SOURCE_DATE_EPOCH" --rfc-email)"
  } | gzip -9n >"$root/usr/share/doc/zorbi/changelog.gz"

  # Depends from the libraries the programs load, as Debian's own packages
  # compute it (dpkg-shlibdeps reads debian/control and wants the programs
  # below a package root, the folder with DEBIAN/).
  install -d "$root/DEBIAN"
  printf 'Source: zorbi\n\nPackage: zorbi\nArchitecture: any\n' >"$package/debian/control"
  depends=$(cd "$package" &&
    DEB_HOST_ARCH=$architecture dpkg-shlibdeps -O "${programs[@]#"$package/"}" | sed -n 's/^shlibs:Depends=//p')
  [[ -n $depends ]] || die "no Depends found for the $architecture programs"

  normalize_tree "$root"
  (cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
  cat >"$root/DEBIAN/control" <<EOF
Package: zorbi
Version: $VERSION
Architecture: $architecture
Maintainer: $MAINTAINER
Installed-Size: $(du --summarize --apparent-size --block-size=1024 --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: education
Priority: optional
Description: homework on a cylindrical capacitor with two dielectric layers
 zorbi-gen turns a password into an assignment sheet and its solution key;
 zorbi-check marks the wrong results of a filled-in sheet; zorbi-show shows
 the picture of the capacitor on the text screen. The same password gives
 the same assignment, byte for byte, on every machine.
EOF
  if [[ -e $root/usr/bin/zorbi-class ]]; then
    echo " zorbi-class makes and grades the assignments of a whole class." >>"$root/DEBIAN/control"
  fi
  normalize_tree "$root"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$OUT/zorbi_${VERSION}_$architecture.deb" >/dev/null
}

for platform in $PLATFORMS; do
  case $platform in
    amd64 | arm64)
      debian_package "$platform"
      linux_archive "$platform"
      ;;
    windows) windows_archive ;;
  esac
done
git archive --format=tar --prefix="zorbi-$VERSION/" HEAD | gzip -9n >"$OUT/zorbi-$VERSION-source.tar.gz"

mapfile -t released < <(cd "$OUT" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort)
(cd "$OUT" && sha256sum "${released[@]}" >SHA256SUMS)
echo "dist/:"
(cd "$OUT" && du --apparent-size --human-readable "${released[@]}" SHA256SUMS)
