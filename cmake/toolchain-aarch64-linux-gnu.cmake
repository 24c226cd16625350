# Cross build for Linux on 64-bit ARM with Debian's cross compiler
# (g++-aarch64-linux-gnu) and the arm64 libraries of the multiarch packages
# (libmpfr-dev:arm64, libgmp-dev:arm64, libgtest-dev:arm64, libgmock-dev:arm64);
# libgcrypt's development files, which cannot be installed beside the host's,
# unpacked into ZORBI_TARGET_ROOT (.ci/target-dev-packages does it).
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake
# The build takes the software Extended (long double is not the x87 format
# there). Tests and other built programs run under qemu-user; the tests start
# the programs themselves, which needs qemu registered with binfmt_misc
# (.ci/aarch64 does it).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Headers and libraries of the target: the cross compiler's own tree, then
# the multiarch folders of the arm64 packages (found through
# CMAKE_LIBRARY_ARCHITECTURE under the usual prefixes), then the unpacked ones.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu ${ZORBI_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The emulator for the tests. The programs load the arm64 C library of the
# multiarch package libc6:arm64 (/lib/ld-linux-aarch64.so.1), which the arm64
# MPFR needs anyway; with the cross compiler's older copy (-L
# /usr/aarch64-linux-gnu) qemu 7.2 hangs a dynamic program's child at fork.
find_program(ZORBI_QEMU_AARCH64 qemu-aarch64-static)
if(ZORBI_QEMU_AARCH64)
  if(EXISTS /lib/ld-linux-aarch64.so.1)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORBI_QEMU_AARCH64})
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORBI_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
  endif()
endif()
