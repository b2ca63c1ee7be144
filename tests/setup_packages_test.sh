#!/usr/bin/env bash
# install_missing_packages (setup/debian_packages.sh) against a stub system:
# dpkg-query knows the packages in $STUB_INSTALLED, apt-get and sudo only
# write what they were asked to a log, and id says $STUB_UID. The PATH holds
# nothing else, so a case without sudo finds none.
#
#   tests/setup_packages_test.sh
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
export STUB_LOG=$stubs/log
# Only the install itself is to be non-interactive.
unset DEBIAN_FRONTEND

stub() {
  printf '#!/bin/bash\n%s\n' "$2" >"$stubs/$1"
  chmod +x "$stubs/$1"
}
stub dpkg-query 'for p in $STUB_INSTALLED; do [ "$p" = "${!#}" ] && { echo "install ok installed"; exit 0; }; done; exit 1'
stub apt-get 'echo "apt-get $* DEBIAN_FRONTEND=${DEBIAN_FRONTEND-}" >>"$STUB_LOG"'
stub id 'echo "$STUB_UID"'
stub sudo-available 'echo "sudo" >>"$STUB_LOG"; exec "$@"'
for tool in grep env; do ln -s "$(command -v "$tool")" "$stubs/$tool"; done

failures=0
# check NAME UID INSTALLED WITH_SUDO EXPECTED_STATUS EXPECTED_LOG EXPECTED_MESSAGE
check() {
  local name=$1 uid=$2 installed=$3 with_sudo=$4 expected_status=$5 expected_log=$6 expected_message=$7
  rm -f "$STUB_LOG" "$stubs/sudo"
  touch "$STUB_LOG"
  [ "$with_sudo" = yes ] && ln -s sudo-available "$stubs/sudo"
  local status=0 message
  message=$(STUB_UID=$uid STUB_INSTALLED=$installed PATH=$stubs \
    "$BASH" -c '. "$1"; install_missing_packages cmake g++ libgtest-dev' _ \
    "$source_dir/setup/debian_packages.sh" 2>&1) || status=$?
  local log
  log=$(cat "$STUB_LOG")
  if [ "$status" != "$expected_status" ] || [ "$log" != "$expected_log" ] ||
    [[ "$message" != *"$expected_message"* ]]; then
    echo "FAILED $name: status $status (want $expected_status)"
    echo "  log:     ${log//$'\n'/ | }"
    echo "  wanted:  ${expected_log//$'\n'/ | }"
    echo "  message: $message (want it to contain: $expected_message)"
    failures=$((failures + 1))
  fi
}

check "all installed: no apt-get at all" 0 "cmake g++ libgtest-dev" yes 0 "" \
  "All the Debian packages needed are installed"
check "as root: only the missing ones, after one update" 0 "g++" yes 0 \
  "apt-get update DEBIAN_FRONTEND=
apt-get install -y --no-install-recommends cmake libgtest-dev DEBIAN_FRONTEND=noninteractive" \
  "Installing the missing Debian packages: cmake libgtest-dev"
check "not root: through sudo" 1000 "cmake g++" yes 0 \
  "sudo
apt-get update DEBIAN_FRONTEND=
sudo
apt-get install -y --no-install-recommends libgtest-dev DEBIAN_FRONTEND=noninteractive" \
  "Installing the missing Debian packages: libgtest-dev"
check "not root and no sudo: fails before apt-get" 1000 "cmake" no 1 "" \
  "run this as root, or install sudo"

[ "$failures" -eq 0 ]
