# 32-bit x86 Linux with the host's g++ -m32, whose own floating-point
# arithmetic runs on the x87 unit: FLT_EVAL_METHOD is 2, so any intermediate
# double or float may be held with a 64-bit significand until it is stored.
# The program must give the same bits here, so no -mfpmath=sse. The programs
# run natively.
#
#   cmake --workflow --preset i386
#
# Needs Debian's lib32stdc++-12-dev, lib32gcc-12-dev and libc6-dev-i386
# (g++-multilib cannot be installed beside the aarch64 cross compiler).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

# -idirafter: the kernel headers in /usr/include/x86_64-linux-gnu/asm serve
# both word sizes, but without g++-multilib nothing puts them on the 32-bit
# search path, so that directory is searched last.
# -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64: 64-bit file offsets and time_t, as
# on the 64-bit targets, so the clock keeps working after January 2038.
set(rngcmp_i386_flags
    "-m32 -idirafter /usr/include/x86_64-linux-gnu -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
set(CMAKE_C_FLAGS_INIT "${rngcmp_i386_flags}")
set(CMAKE_CXX_FLAGS_INIT "${rngcmp_i386_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# GoogleTest compiled for the target from Debian's libgtest-dev sources.
set(RNGCMP_GTEST_FROM_SOURCE ON CACHE BOOL "Build GoogleTest from its sources")
