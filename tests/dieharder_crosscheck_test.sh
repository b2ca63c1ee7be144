#!/usr/bin/env bash
# The built-in battery against an external one, on the test both have: the
# rank of 32 x 32 binary matrices. For each generator the built-in verdict
# (rngcmp quality --tests small, the CSV row NAME,LABEL,battery,verdict,TEST)
# and dieharder's (-d 2, on the words of rngcmp stream) must agree on
# failing or not: RANMC's and RANPI's words fail
# (low-order bits of short period, a constant bit 0), std::mt19937 passes.
#
#   dieharder_crosscheck_test.sh DIEHARDER [EMULATOR...] RNGCMP
set -uo pipefail
dieharder=$1
shift
failed=0
for generator in 1 2 std-mt19937; do
  ours=$("$@" quality -s "$generator" --tests small --tests-only --format csv --progress never |
    sed -n 's/^[^,]*,[^,]*,battery,verdict,binary rank 32x32,//p')
  theirs=$("$@" stream -s "$generator" 2>/dev/null | "$dieharder" -g 200 -d 2 -p 20 |
    sed -n 's/^ *diehard_rank_32x32|.*| *\([A-Z]*\) *$/\1/p')
  case "$ours/$theirs" in
    fail/FAILED | pass/PASSED | pass/WEAK) echo "$generator: rngcmp $ours, dieharder $theirs" ;;
    *)
      echo "$generator: rngcmp says '$ours', dieharder '$theirs'" >&2
      failed=1
      ;;
  esac
done
exit "$failed"
