# The emulator prefix of the Windows builds: Wine with its messages off and a
# prefix of its own in the build tree. tests/CMakeLists.txt creates the prefix
# before the first test and keeps one wine server running for all of them
# (the fixture wine_prefix), so a test pays for a process start, not for
# starting Wine.
#
# rngcmp_use_wine(<wine loader>)
macro(rngcmp_use_wine loader)
  set(RNGCMP_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(RNGCMP_WINE_SERVER /usr/lib/wine/wineserver)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEPREFIX=${RNGCMP_WINE_PREFIX} WINEDEBUG=-all
                                    ${loader})
  set(RNGCMP_TEST_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR}
      CACHE STRING "Command prefix that runs a target program on this host")
endmacro()
