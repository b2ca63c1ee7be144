#!/usr/bin/env bash
# The same bits from every build: runs one fixed set of dialogues and number
# layouts through the program (and number_layout_probe and battery_probe,
# where built) of each build directory and compares everything a user sees,
# byte for byte, with the reference build.
#
#   tests/compare_targets.sh REFERENCE_BUILD_DIR BUILD_DIR...
#   e.g. tests/compare_targets.sh build/release build/aarch64 build/i386 build/windows
#
# For each dialogue: standard output with the SECONDS field masked (it depends
# on the clock), standard error and the exit status. A build whose
# CMakeCache.txt names an RNGCMP_TEST_EMULATOR (a cross build) runs under it;
# a Windows build (program/rngcmp.exe) runs under Wine, whose prefix its tests
# have created.
# Prints one PASS or FAIL line per build, the differences of each failure and
# a closing "N passed, N failed" line; exits 1 when any build differs.
set -euo pipefail
export LC_ALL=C

if [ "$#" -lt 2 ]; then
  echo "usage: $0 REFERENCE_BUILD_DIR BUILD_DIR..." >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- The dialogues: selection and count pairs typed through a pipe. ---------

# Every selection that behaves differently (the four generators, unlisted
# values that run RANPR, a value above 16 bits), each with the counts of the
# report tables, the smallest and a large count, negative counts, and 0 to
# stop at the count prompt.
selections=(1 2 3 4 5 7 -1 65537 -2147483647)
counts=(1 5 10 10000 1000000 -3 -2147483647)
dialogues=()
for selection in "${selections[@]}"; do
  script=""
  for count in "${counts[@]}"; do script+="$selection"$'\n'"$count"$'\n'; done
  dialogues+=("$script$selection"$'\n0\n')
done
# The stop at the first prompt, null values that keep the previous choice,
# blanks, tabs, signs, bases, repeat counts and CR LF around the numbers, and
# the error reports of bad input (bytes above 0x7F too: char is signed on
# x86 and unsigned on aarch64).
dialogues+=(
  $'0\n'
  $'1\n5\n,\n,\n0\n'
  $'  +3 \n 7,\n/\n0\n'
  $'\t16#2\t\n2*10\n4\r\n16#7FFF 9\r\n0\r\n'
  $'3\xe9\n'
  $'\xff\n'
  $'2\n3x\n'
  $'2\n3x 5\n'
  $'4\n2147483648\n'
  $'-2147483648\n'
  ''
  $'3\n'
)

# --- The command line: what gives the same bytes on every target. -----------

# The streams of every selection and format from the start and from another
# state after a jump, a reference generator's, the listing, and the exact
# figures of quality (the value scan left out for time) with a small battery.
# Each is compared by its bytes' checksum.
command_lines=()
for selection in 1 2 3 4; do
  for format in u32 f64 text; do
    command_lines+=("stream -s $selection -n 20000 --as $format")
  done
  command_lines+=("stream -s $selection --start 123456789 --skip 1000000007 -n 20000 --as f64")
done
command_lines+=(
  "stream -s 4 -n 20000 --as f32"
  "stream -s std-mt19937 -n 5000"
  "stream -s std-minstd-rand0 -n 5000 --as f64"
  "stream -s mcg:65539:2147483648 -n 5000 --as text"
  "list"
  "quality --no-value-scan --format json"
  "quality --multiplier 65539 --modulus 2147483648 --format json"
  "quality -s std-minstd-rand,mcg:69621:2147483647,std-mt19937 --dimensions 6 --format csv"
  "quality -s 1,2,3,4,std-mt19937 --tests small --tests-only --format json"
)

# --- The number layouts: IEEE bit patterns for number_layout_probe. ---------

# Hand-picked: the report values of the tables, zeros, the smallest and
# largest denormals and normals, the edges of the fixed-point form, values
# whose 16-digit rounding carries, infinities and NaNs.
probe_lines() {
  local bits
  for bits in 3FE0000000000000 3FEFFFFFFFC00000 3FEFFFFFE2E00000 3E00000000200000 \
    3ED05F8000105F80 3EE069C0001069C0 3FEB3D7D96B67AFB 3FA62830782C5061 3C00000000000000 \
    3FF0000000000000 40D069C000000000 41D0D9C014400000 3FD147AE147C0000 3FF23D70A3D70A3D \
    40E61E18F5C28F5C C0F517F400000000 416312CFFFAE147B 416312D000000000 416312CFFFFFFFFF \
    3FEFFFFFFFFFFFFF 3FB999999999999A 3F50624DD2F1A9FC 4341C37937E08000 0000000000000000 \
    8000000000000000 0000000000000001 000FFFFFFFFFFFFF 0010000000000000 7FEFFFFFFFFFFFFF \
    FFEFFFFFFFFFFFFF 7FF0000000000000 FFF0000000000000 7FF8000000000000 7FF0000000000001; do
    echo "double $bits"
  done
  for bits in 3F000000 3F7FFFFC 3F7FFFFD 37034DFE 3682FBFE 2FFFFFFD 3F416F57 3F800000 \
    00000000 80000000 00000001 007FFFFF 00800000 7F7FFFFF FF7FFFFF 4B189680 4B18967F \
    3DCCCCCD 7F800000 7FC00000 7F800001; do
    echo "single $bits"
  done
  # Generated: a fixed xorshift sequence, as raw bit patterns (every exponent),
  # and with the exponent narrowed to 2^-128 .. 2^128 for doubles and 2^-32 ..
  # 2^32 for singles, where the fixed-point and exponent forms meet.
  local state=88172645463325252 i word
  for ((i = 0; i < 4000; i++)); do
    state=$((state ^ (state << 13)))
    state=$((state ^ ((state >> 7) & 0x01FFFFFFFFFFFFFF)))
    state=$((state ^ (state << 17)))
    word=$state
    case $((i % 4)) in
      0) printf 'double %016X\n' "$word" ;;
      1) printf 'double %016X\n' "$(((word & 0x800FFFFFFFFFFFFF) | ((0x37F + (word >> 52 & 0xFF)) << 52)))" ;;
      2) printf 'single %08X\n' "$((word & 0xFFFFFFFF))" ;;
      3) printf 'single %08X\n' "$(((word & 0x807FFFFF) | ((0x5F + (word >> 23 & 0x3F)) << 23)))" ;;
    esac
  done
}
probe_lines >"$work/probe.in"

# --- Running one build. -------------------------------------------------------

# The emulator words of a cross build, from its cache: "a;b;c" -> "a b c".
emulator_of() {
  local line
  line=$(grep -E '^RNGCMP_TEST_EMULATOR:[A-Z]+=' "$1/CMakeCache.txt" 2>/dev/null || true)
  line=${line#*=}
  echo "${line//;/ }"
}

# The program of a build: program/rngcmp, or program/rngcmp.exe for Windows.
program_of() {
  if [ -e "$1/program/rngcmp.exe" ]; then echo "$1/program/rngcmp.exe"; else echo "$1/program/rngcmp"; fi
}

# Writes everything the build's programs show, one file a part: PREFIX.dialogue
# (the dialogues and number_layout_probe's layouts), PREFIX.cli (the command
# lines, where the build has the command line) and PREFIX.battery
# (battery_probe, where the build has the tests).
transcript() {
  local dir=$1 prefix=$2 emulator program
  emulator=$(emulator_of "$dir")
  program=$(program_of "$dir")
  rm -f "$prefix.dialogue" "$prefix.cli" "$prefix.battery"
  dialogue_part "$dir" "$emulator" "$program" >"$prefix.dialogue"
  # shellcheck disable=SC2086  # the emulator is a list of words
  if $emulator "$program" list >/dev/null 2>&1; then
    command_line_part "$emulator" "$program" >"$prefix.cli"
  fi
  local probe="$dir/tests/battery_probe"
  [ -e "$probe.exe" ] && probe="$probe.exe"
  if [ -x "$probe" ]; then battery_part "$emulator" "$probe" >"$prefix.battery"; fi
}

# Runs "$@" with the text $1 typed through a pipe (or, for --no-input,
# /dev/null as standard input), its standard output and error into
# $work/out and $work/err, and sets the caller's status. Wine's own client
# sometimes loses its server under load ("wine client error:0: recvmsg:
# Connection reset by peer") before the program has run: such a run says
# nothing of the program and is made again, three times at most.
run_recorded() {
  local input=$1 attempt
  shift
  for attempt in 1 2 3; do
    status=0
    if [ "$input" = --no-input ]; then
      "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
    else
      printf '%s' "$input" | "$@" >"$work/out" 2>"$work/err" || status=$?
    fi
    grep -q '^wine client error' "$work/out" "$work/err" || return 0
  done
}

dialogue_part() {
  local dir=$1 emulator=$2 program=$3 probe i status line_ends=cat
  probe="$dir/tests/number_layout_probe"
  if [ -e "$probe.exe" ]; then
    probe="$probe.exe"
    # The probe writes its lines through the C library's text-mode standard
    # output, which ends them in CR LF on Windows; the layouts are compared.
    line_ends="sed -e s/\r\$//"
  fi
  for i in "${!dialogues[@]}"; do
    printf '=== dialogue %d: %q\n' "$i" "${dialogues[$i]}"
    status=0
    # shellcheck disable=SC2086  # the emulator is a list of words
    run_recorded "${dialogues[$i]}" $emulator "$program"
    sed -E 's/SECONDS = .{24}/SECONDS = (masked)/g' "$work/out"
    printf '\n--- standard error\n'
    cat "$work/err"
    printf '\n--- exit status %d\n' "$status"
  done
  if [ -x "$probe" ]; then
    echo "=== number_layout_probe"
    status=0
    # shellcheck disable=SC2086
    $emulator "$probe" <"$work/probe.in" >"$work/probe.out" 2>&1 || status=$?
    $line_ends "$work/probe.out"
    printf -- '--- exit status %d\n' "$status"
  fi
}

command_line_part() {
  local emulator=$1 program=$2 arguments status
  for arguments in "${command_lines[@]}"; do
    printf '=== rngcmp %s\n' "$arguments"
    status=0
    # shellcheck disable=SC2086  # the emulator and the arguments are lists of words
    run_recorded --no-input $emulator "$program" $arguments
    sha256sum <"$work/out"
    cat "$work/err"
    printf -- '--- exit status %d\n' "$status"
  done
}

# The battery's statistics to the last bit and its p-values as printed.
battery_part() {
  local emulator=$1 probe=$2 status=0
  echo "=== battery_probe"
  # shellcheck disable=SC2086
  $emulator "$probe" >"$work/battery.out" 2>&1 || status=$?
  sed -e 's/\r$//' "$work/battery.out"
  printf -- '--- exit status %d\n' "$status"
}

# Compares what a build showed with the reference's: every part the build
# has (a build without the command line, or without the tests, is compared
# on the rest); prints the differences and returns 1 where any part differs.
same_as_reference() {
  local part differs=0
  for part in dialogue cli battery; do
    [ -e "$work/candidate.$part" ] || continue
    if ! cmp -s "$work/reference.$part" "$work/candidate.$part"; then
      [ "$1" = show ] && diff -a "$work/reference.$part" "$work/candidate.$part" | head -40
      differs=1
    fi
  done
  return "$differs"
}

# "dialogue, cli": the parts a build was compared on.
parts_of() {
  local part parts=""
  for part in dialogue cli battery; do
    [ -e "$work/candidate.$part" ] && parts+="${parts:+, }$part"
  done
  echo "$parts"
}

reference=$1
shift
if [ ! -x "$(program_of "$reference")" ]; then
  echo "compare_targets: no program in $reference" >&2
  exit 2
fi
transcript "$reference" "$work/reference"
for part in cli battery; do
  if [ ! -e "$work/reference.$part" ]; then
    echo "compare_targets: $reference has no $part part to compare with" >&2
    exit 2
  fi
done
if [ ! -x "$reference/tests/number_layout_probe" ]; then
  echo "compare_targets: no number_layout_probe in $reference; layouts not compared" >&2
fi

passed=0
failed=0
for dir in "$@"; do
  if [ ! -x "$(program_of "$dir")" ]; then
    echo "FAIL $dir: no program"
    failed=$((failed + 1))
    continue
  fi
  emulator=$(emulator_of "$dir")
  transcript "$dir" "$work/candidate"
  note=""
  # Wine on a loaded machine has been seen to lose a whole dialogue's output
  # once in a few thousand runs (the exit status intact): a Windows build's
  # differences must show again in a second run to count.
  if ! same_as_reference quiet && [ -e "$dir/program/rngcmp.exe" ]; then
    transcript "$dir" "$work/candidate"
    note=", the same in a second run after a first that differed"
  fi
  if same_as_reference quiet; then
    echo "PASS $dir ($(parts_of))${emulator:+ (under $emulator)}$note"
    passed=$((passed + 1))
  else
    echo "FAIL $dir differs from $reference:"
    same_as_reference show || true
    failed=$((failed + 1))
  fi
done
echo "compare_targets: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
