#!/usr/bin/env bash
# Takes the windows' pictures under a virtual X server into the folder given (default
# ./shots), through the window tests that draw them.
set -euo pipefail
out="$(realpath -m "${1:-shots}")"
mkdir -p "$out"
cd "$(dirname "$0")/.."
OSTRAVEL_SHOTS="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/bin/windows_tests --gtest_filter='Screenshots.*'
echo "pictures in $out"
