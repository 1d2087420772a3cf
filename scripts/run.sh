#!/usr/bin/env bash
# Builds the program, creates JsbDb.db in the current directory if it is missing, and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build="$top/build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target zorv zorv-db
db="${ZORV_DB:-JsbDb.db}"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
    [ "${args[i]}" = "--db" ] && [ $((i + 1)) -lt ${#args[@]} ] && db="${args[i + 1]}"
done
if [ ! -e "$db" ]; then
    "$build/zorv-db" init --db "$db"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: set DISPLAY (or run under xvfb-run) to start the program." >&2
    exit 1
fi
exec "$build/zorv" "$@"
