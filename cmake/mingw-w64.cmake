# What the Windows toolchains share: Debian's MinGW-w64 cross compilers in
# their posix thread model (std::thread on winpthreads, which the exhaustive
# checks use), linked with -static so that rngcmp.exe needs no DLL beside it,
# only the system's own KERNEL32.dll and msvcrt.dll; and Wine as the emulator
# prefix, with its messages off and a prefix of its own in the build tree, so
# nothing outside it is touched. tests/wine_tests.cmake creates the prefix
# before the first test and keeps one wine server running for all of them.
#
# rngcmp_mingw_w64(<target triple> <processor> <wine loader>)
macro(rngcmp_mingw_w64 triple processor loader)
  set(CMAKE_SYSTEM_NAME Windows)
  set(CMAKE_SYSTEM_PROCESSOR ${processor})

  set(CMAKE_C_COMPILER ${triple}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
  set(CMAKE_RC_COMPILER ${triple}-windres)

  set(CMAKE_FIND_ROOT_PATH /usr/${triple})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
  # Header-only libraries serve every target from the host's /usr/include.
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

  # Boost's headers come from the host's /usr/include, which must not be
  # searched as a whole: its C library headers are Linux's. A directory
  # holding only a link to them stands in for it.
  set(rngcmp_boost_headers ${CMAKE_BINARY_DIR}/boost-headers)
  file(MAKE_DIRECTORY ${rngcmp_boost_headers})
  file(CREATE_LINK /usr/include/boost ${rngcmp_boost_headers}/boost SYMBOLIC)
  set(Boost_INCLUDE_DIR ${rngcmp_boost_headers} CACHE PATH "Boost's headers, alone")

  set(RNGCMP_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(RNGCMP_WINE_SERVER /usr/lib/wine/wineserver)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEPREFIX=${RNGCMP_WINE_PREFIX} WINEDEBUG=-all
                                    ${loader})
  set(RNGCMP_TEST_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR}
      CACHE STRING "Command prefix that runs a target program on this host")

  # GoogleTest compiled for the target from Debian's libgtest-dev sources.
  set(RNGCMP_GTEST_FROM_SOURCE ON CACHE BOOL "Build GoogleTest from its sources")
endmacro()
