# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64).
# The POSIX-threads variant of the compiler carries the C++ threads the
# standard library needs; the programs are linked statically, runtime
# included, so that a single .exe runs on any Windows without further files.
# Its long double is the 80-bit x87 type, so the hardware extended backend
# serves here as on Linux x86-64.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZORBI_MINGW_PREFIX x86_64-w64-mingw32)
find_program(ZORBI_MINGW_CXX NAMES ${ZORBI_MINGW_PREFIX}-g++-posix ${ZORBI_MINGW_PREFIX}-g++ REQUIRED)
find_program(ZORBI_MINGW_CC NAMES ${ZORBI_MINGW_PREFIX}-gcc-posix ${ZORBI_MINGW_PREFIX}-gcc REQUIRED)
set(CMAKE_C_COMPILER ${ZORBI_MINGW_CC})
set(CMAKE_CXX_COMPILER ${ZORBI_MINGW_CXX})
set(CMAKE_RC_COMPILER ${ZORBI_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZORBI_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program and test program static, the C and C++ runtimes included.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs are run under wine when one is there.
find_program(ZORBI_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(ZORBI_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORBI_WINE})
endif()
