#!/usr/bin/env bash
# Runs a program through a golden dialogue and compares its standard output
# byte for byte with the golden transcript, every SECONDS value masked:
#
#   tests/golden_dialogue.sh GOLDEN PROGRAM [WORD...]
#
# GOLDEN is the transcript's path without its suffix: GOLDEN.in is the
# standard input, GOLDEN.out the expected standard output, CR LF as written
# and "SECONDS = <masked>" where the program printed its seconds. PROGRAM and
# the words after it are the command (an emulator prefix first for a cross
# build). The dialogue must end with the stop, exit status 0. On a mismatch
# the script shows the difference and exits 1.
set -euo pipefail

golden=$1
shift
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT

status=0
"$@" <"$golden.in" >"$actual" || status=$?
# The seconds are the one thing that depends on the machine.
perl -pi -e 's/SECONDS = [^\r]*/SECONDS = <masked>/' "$actual"

if ! cmp -s "$actual" "$golden.out"; then
  echo "golden_dialogue: the output of $* for $golden.in differs from $golden.out:" >&2
  diff --text <(cat -A "$golden.out") <(cat -A "$actual") >&2 || true
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "golden_dialogue: $* ended with status $status after $golden.in, not 0" >&2
  exit 1
fi
