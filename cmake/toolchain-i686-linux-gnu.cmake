# Cross build for 32-bit Linux on x86 with Debian's cross compiler
# (g++-i686-linux-gnu) and the i386 libraries of the multiarch packages
# (libc6:i386, libgtest-dev:i386, libgmock-dev:i386); libgcrypt's development
# files, which cannot be installed beside the host's, unpacked into
# ZORBI_TARGET_ROOT (.ci/target-dev-packages does it).
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-linux-gnu.cmake \
#     -DZORBI_TARGET_ROOT=/path/to/unpacked
# The generator's extended arithmetic is the x87 long double here too, and
# double arithmetic goes through SSE2 (the top CMakeLists.txt adds the flags).
# The programs run on an x86-64 Linux as they are, without an emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu ${ZORBI_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
