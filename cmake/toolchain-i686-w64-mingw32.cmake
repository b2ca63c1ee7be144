# 32-bit Windows, cross-built with Debian's g++-mingw-w64-i686 in its posix
# thread model (i686-w64-mingw32-g++-posix), statically linked, the tests
# under Debian's 32-bit Wine (wine32:i386, cmake/mingw-w64.cmake). Its own
# floating-point arithmetic runs on the x87 unit, as the 32-bit Linux build's
# does (no -mfpmath=sse); the program sets the x87 precision to 64 bits at
# start-up, as Linux has it.
#
#   cmake --workflow --preset windows-i686
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
rngcmp_mingw_w64(i686-w64-mingw32 i686 /usr/lib/wine/wine)
