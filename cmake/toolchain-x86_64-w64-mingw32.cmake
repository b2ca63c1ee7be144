# 64-bit Windows, cross-built with Debian's g++-mingw-w64-x86-64 in its posix
# thread model (x86_64-w64-mingw32-g++-posix: std::thread on winpthreads,
# which the exhaustive checks use). Linked with -static, so rngcmp.exe needs
# no DLL beside it: only the system's own KERNEL32.dll and msvcrt.dll. The
# target's programs (the tests, the program the end-to-end tests start) run
# under Debian's wine64, in a Wine prefix inside the build tree, so nothing
# outside it is touched; the tests create it once before they start.
#
#   cmake --workflow --preset windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Header-only libraries (Boost) serve every target from the host's /usr/include.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

include(${CMAKE_CURRENT_LIST_DIR}/wine.cmake)
rngcmp_use_wine(/usr/lib/wine/wine64)

# GoogleTest compiled for the target from Debian's libgtest-dev sources.
set(RNGCMP_GTEST_FROM_SOURCE ON CACHE BOOL "Build GoogleTest from its sources")

# Boost's headers (header-only) come from the host's /usr/include, which must
# not be searched as a whole: its C library headers are Linux's. A directory
# holding only a link to them stands in for it.
set(rngcmp_boost_headers ${CMAKE_BINARY_DIR}/boost-headers)
file(MAKE_DIRECTORY ${rngcmp_boost_headers})
file(CREATE_LINK /usr/include/boost ${rngcmp_boost_headers}/boost SYMBOLIC)
set(Boost_INCLUDE_DIR ${rngcmp_boost_headers} CACHE PATH "Boost's headers, alone")
