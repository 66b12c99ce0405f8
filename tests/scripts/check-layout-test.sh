#!/usr/bin/env bash
# The layout check on small trees made here: it finds what it is for and nothing else.
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layout.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect NAME WANTED_RC WANTED_PATTERN|"" ARGS...: runs the check, compares its exit code
# and, when given, looks for a line of its output.
expect() {
  local name="$1" rc_wanted="$2" pattern="$3"
  shift 3
  local out rc
  out="$("$check" "$@" 2>&1)"
  rc=$?
  [ "$rc" = "$rc_wanted" ] || fail "$name: exit $rc, wanted $rc_wanted; output: $out"
  if [ -n "$pattern" ] && ! grep -qE "$pattern" <<<"$out"; then fail "$name: no line matching $pattern in: $out"; fi
  if [ -z "$pattern" ] && [ -n "$out" ]; then fail "$name: unexpected output: $out"; fi
}

n=0
tree="$tmp/clean"
mkdir -p "$tree/measure/windows" "$tree/core/windows" "$tree/app" "$tree/tests/windows"
printf '#include "measure/Trace.h"\n// windows/ are elsewhere\n' >"$tree/measure/Trace.cpp"
printf '#include "core/windows/frmMain.h"\n' >"$tree/core/windows/frmConfig.cpp"
printf '#include "core/windows/frmMain.h"\n' >"$tree/app/main.cpp"
printf '#include "measure/windows/frmMesure.h"\n' >"$tree/tests/windows/MeasureTest.cpp"
seq 900 >"$tree/measure/windows/frmMesure.cpp"
expect "a clean tree" 0 "" "$tree"
expect "a clean tree, with the line check" 0 "" --lines "$tree"

for include in '#include "mainwindow/windows/frmFichierPhoto.h"' '  #  include <retouch/windows/frmFiltres.h>' \
  '#include "windows/frmLocal.h"'; do
  bad="$tmp/bad$((++n))"
  cp -r "$tree" "$bad"
  printf '#include <QString>\n%s\n' "$include" >"$bad/core/Startup.h"
  expect "logic including: $include" 1 '^core/Startup\.h:2:.*window header' "$bad"
done

long="$tmp/long"
cp -r "$tree" "$long"
seq 901 >"$long/measure/windows/frmMesure.cpp"
mkdir -p "$long/retouch/windows" "$long/mainwindow/windows"
seq 1200 >"$long/retouch/windows/frmAnnotations2.cpp"
seq 1200 >"$long/mainwindow/windows/frmFichierPhoto.cpp"
expect "long windows, without the line check" 0 "" "$long"
expect "a window of 901 lines" 1 '^measure/windows/frmMesure\.cpp: 901 lines' --lines "$long"
expect "a window of 1200 lines" 1 '^retouch/windows/frmAnnotations2\.cpp: 1200 lines' --lines "$long"
if "$check" --lines "$long" | grep -q frmFichierPhoto; then fail "only the two window folders are measured"; fi

expect "an unknown option" 2 'unknown option' --nope "$tree"

[ "$failures" = 0 ] && echo "check-layout: all cases pass"
exit $((failures > 0))
