# 64-bit Windows, cross-built with Debian's g++-mingw-w64-x86-64 in its posix
# thread model (x86_64-w64-mingw32-g++-posix), statically linked, the tests
# under Debian's wine64 (cmake/mingw-w64.cmake).
#
#   cmake --workflow --preset windows
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
rngcmp_mingw_w64(x86_64-w64-mingw32 x86_64 /usr/lib/wine/wine64)
