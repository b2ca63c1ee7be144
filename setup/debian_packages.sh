# The Debian packages each command needs, and the function that installs the
# missing ones. Sourced by ./run, ./test and .ci/run.

# To build the program: a compiler and CMake.
build_packages=(cmake g++ make)
# The command-line mode, with pcg32/pcg64, the Random123 generators and
# rngcmp quality (rngcmp builds without them when these are missing).
program_packages=(libcli11-dev nlohmann-json3-dev libfmt-dev libpcg-cpp-dev librandom123-dev
  libboost-dev)
# The tests: GoogleTest, the Boost headers for the power table's exact
# integers, Python with rsvg-convert for the charts' checks, libfaketime with
# the time-zone data for a run across a daylight-saving change, dieharder to
# read the stream, zlib to read the rendered quality chart back, numpy to
# check its generators against, Random123's known-answer vectors, and Google
# Benchmark, whose programs the release build makes beside the tests.
test_packages=(libgtest-dev libboost-dev python3 python3-numpy librsvg2-bin libfaketime tzdata
  dieharder zlib1g-dev librandom123-doc libbenchmark-dev)
# Everything else .ci/run checks: fplll's shortest vectors beside the
# spectral test's, the other targets (clang; aarch64 under
# qemu; 32-bit x86, not g++-multilib, which cannot be installed beside the
# aarch64 cross compiler), clang's libFuzzer and sanitizer run-times, the
# source format, the Debian package (dpkg-shlibdeps and file
# for its Depends, lintian), and the Windows build with wine to run it.
ci_packages=(libfplll-dev clang g++-aarch64-linux-gnu qemu-user lib32stdc++-12-dev lib32gcc-12-dev
  libc6-dev-i386 libclang-rt-14-dev clang-format dpkg-dev file lintian
  g++-mingw-w64-x86-64 wine64)
# The 32-bit Windows build's compiler and Wine, which is a package of the i386
# architecture: .ci/run installs them once dpkg knows that architecture.
windows_i686_packages=(g++-mingw-w64-i686 wine32:i386)

# install_missing_packages PACKAGE...: names the packages that are not
# installed yet and installs them, as root or through sudo; nothing when all
# are installed.
install_missing_packages() {
  if ! command -v dpkg-query >/dev/null; then
    echo "Not a Debian system: make sure these (or their equivalents) are installed: $*" >&2
    return 0
  fi
  local package missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    echo "All the Debian packages needed are installed: $*" >&2
    return 0
  fi
  echo "Installing the missing Debian packages: ${missing[*]}" >&2
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Installing them needs root: run this as root, or install sudo" >&2
      return 1
    fi
    as_root=(sudo)
  fi
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
}
