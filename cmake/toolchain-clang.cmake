# The host's clang instead of g++ (x86-64 Linux).
#
#   cmake --workflow --preset clang
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
