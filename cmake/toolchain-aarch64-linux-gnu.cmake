# 64-bit Arm Linux, cross-built with Debian's g++-aarch64-linux-gnu. The
# target's programs (test discovery, the tests, the program the end-to-end
# tests start) run under qemu-aarch64 from Debian's qemu-user, with the cross
# sysroot as the root of the dynamic loader's search.
#
#   cmake --workflow --preset aarch64
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(rngcmp_aarch64_sysroot /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${rngcmp_aarch64_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Header-only libraries (Boost) serve every target from the host's /usr/include.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64 -L ${rngcmp_aarch64_sysroot})
set(RNGCMP_TEST_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR}
    CACHE STRING "Command prefix that runs a target program on this host")
# GoogleTest compiled for the target from Debian's libgtest-dev sources.
set(RNGCMP_GTEST_FROM_SOURCE ON CACHE BOOL "Build GoogleTest from its sources")
