#!/usr/bin/env bash
# libmap_test.sh <source tree> <work folder> <cmake>
set -euo pipefail
src=$1
work=$2
cmake=$3
fixture=$src/tests/libmap/fixture
rm -rf "$work"
fail() { echo "libmap_test: $*" >&2; exit 1; }

# Each fault on: the script's first run in the folder asks for the code
# model itself.
"$cmake" -S "$fixture" -B "$work/faulty" -DFAULTS=ON >/dev/null
status=0
out=$(PATH=$(dirname "$cmake"):$PATH "$src/scripts/libmap" "$work/faulty") || status=$?
expected="kit/kit.cpp: built into game, whose folder is game/
game/screens/menu.cpp: built into game (game/), but lies in game/screens/ of screens
kit/extra/: one folder holds sources of kit_extra, kit_more
libmap: 3 found"
[[ $status -eq 1 ]] || fail "faulty layout: status $status, wanted 1"
[[ $out == "$expected" ]] || fail "faulty layout printed:
$out
wanted:
$expected"

# The same project without the faults: nothing printed, success.
"$cmake" -S "$fixture" -B "$work/sound" -DFAULTS=OFF >/dev/null
status=0
out=$(PATH=$(dirname "$cmake"):$PATH "$src/scripts/libmap" "$work/sound") || status=$?
[[ $status -eq 0 && -z $out ]] || fail "sound layout: status $status, printed:
$out"

# The list names each library with the folder that adds it.
out=$(PATH=$(dirname "$cmake"):$PATH "$src/scripts/libmap" --list "$work/sound")
grep -qx $'screens\tSTATIC_LIBRARY\tgame/screens/\t1 sources' <<<"$out" || fail "list lacks screens:
$out"
grep -qx $'standin_a\tMODULE_LIBRARY\tgame/\t1 sources' <<<"$out" || fail "list lacks standin_a:
$out"
echo "libmap_test: passed"
