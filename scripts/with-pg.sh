#!/usr/bin/env bash
# Runs a command against a throwaway local PostgreSQL server: initdb into a temporary
# folder as an unprivileged user, socket in that folder, stopped and removed at the end.
# The command finds the server in ZORV_TEST_PGCONNINFO (database zorvtest, no password).
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -n "$bin" ] || { echo "with-pg.sh: PostgreSQL is not installed" >&2; exit 1; }
dir=$(mktemp -d /tmp/zorv-pg.XXXXXX)
as=()
if [ "$(id -u)" -eq 0 ]; then
    # The server refuses to run as root.
    id zorvtest >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin zorvtest
    chown zorvtest "$dir"
    as=(runuser -u zorvtest --)
fi
chmod 700 "$dir"
stop() {
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap stop EXIT
"${as[@]}" "$bin/initdb" -D "$dir/data" -U zorv --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
# Only the socket in the folder; no TCP port to collide with another run.
"${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
    -o "-c listen_addresses='' -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null
"$bin/createdb" -h "$dir" -U zorv zorvtest
export ZORV_TEST_PGCONNINFO="host=$dir user=zorv dbname=zorvtest"
"$@"
