#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in build/run/
# (the working folder), passing the arguments on. Only the program, its
# modules and data are built; ./test.sh builds the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/deps"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target ridgeback
cd "$here/build/run"
exec ./vosk "$@"
