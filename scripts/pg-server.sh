#!/usr/bin/env bash
# A private PostgreSQL server in a folder of your choice, reached through a
# Unix socket in that folder only (no TCP port), for trying the server store
# (docs/postgresql.md, "Set-up") and for the tests.
#
#   scripts/pg-server.sh start DIR [--scratch]
#       Makes the server in DIR/data when it is not there yet (initdb) and
#       starts it, its socket in DIR/socket and its logs in DIR/log, with the
#       role "cyclor" and its database "cyclor". Prints the connection
#       string. --scratch
#       gives up durability (no fsync) and takes more connections: a server
#       for a test run, whose data nobody keeps.
#   scripts/pg-server.sh demo DIR
#       Starts the server, makes the schema "demo" in the database "cyclor",
#       makes the demonstration company there (DIR/demo-company, its tables
#       on the server; made once) and runs the order load "op:opogen O" on it
#       (scripts/demo.sh).
#   scripts/pg-server.sh stop DIR
#       Stops the server (its data stays in DIR/data).
#
# Only the account that runs the server can reach its socket (the folder
# DIR/socket is its own, mode 0700; root reaches it too), so the server lets
# that account in as any role without a password. Run as root, the server
# runs under the account "postgres", which must be able to reach DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
  echo "usage: $0 start DIR [--scratch] | demo DIR | stop DIR" >&2
  exit 2
}
(($# >= 2)) || usage
action="$1"
[ "$action" = stop ] || mkdir -p "$2"
dir="$(cd "$2" && pwd)"
scratch=no
case "$action:${3:-}" in
  start: | demo: | stop:) ;;
  start:--scratch) scratch=yes ;;
  *) usage ;;
esac
data="$dir/data"
socket="$dir/socket"
logs="$dir/log"
connection="host=$socket dbname=cyclor user=cyclor"

# Where initdb and pg_ctl lie: $CYCLOR_PG_BIN, else the newest of Debian's
# /usr/lib/postgresql/<version>/bin, else /usr/local/bin.
server_programs() {
  if [ -n "${CYCLOR_PG_BIN:-}" ]; then
    if [ -x "$CYCLOR_PG_BIN/initdb" ]; then echo "$CYCLOR_PG_BIN"; fi
    return
  fi
  local found
  found="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -t/ -k4 -n | tail -n 1)"
  if [ -n "$found" ] && [ -x "$found/initdb" ] && [ -x "$found/pg_ctl" ]; then
    echo "$found"
  elif [ -x /usr/local/bin/initdb ] && [ -x /usr/local/bin/pg_ctl ]; then
    echo /usr/local/bin
  fi
}
bin="$(server_programs)"
if [ -z "$bin" ]; then
  echo "$0: PostgreSQL's server programs (initdb, pg_ctl) are not installed (scripts/install-deps.sh installs them)" >&2
  exit 1
fi

# The server refuses to run as root: then it runs as "postgres".
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id postgres >/dev/null 2>&1; then
    echo "$0: running as root and there is no account \"postgres\" to run the server" >&2
    exit 1
  fi
  as_server=(runuser -u postgres --)
fi
server() { "${as_server[@]}" "$@"; }

running() { [ -f "$data/postmaster.pid" ] && server "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; }

# A statement as the server's superuser on the database given; prints what
# it selects.
superuser_sql() {
  PGOPTIONS="-c client_min_messages=warning" "$bin/psql" -X -q -t -A -v ON_ERROR_STOP=1 \
    "host=$socket dbname=$1 user=postgres" -c "$2"
}

start() {
  # A socket's path has room for at most 107 bytes.
  if ((${#socket} + 17 > 107)); then
    echo "$0: $socket is too long a path for the server's socket: choose a shorter folder" >&2
    exit 1
  fi
  if running; then
    return
  fi
  if [ ! -f "$data/PG_VERSION" ]; then
    if [ -e "$data" ] && [ -n "$(ls -A "$data")" ]; then
      echo "$0: $data exists and holds no server" >&2
      exit 1
    fi
    mkdir -p "$data" "$socket" "$logs"
    chmod 0700 "$data" "$socket"
    [ ${#as_server[@]} -eq 0 ] || chown postgres: "$data" "$socket" "$logs"
    if ! server test -w "$data"; then
      echo "$0: the account that runs the server cannot reach $data" >&2
      exit 1
    fi
    # The superuser is "postgres" whichever account runs it; only the socket
    # lets anyone in (above).
    server "$bin/initdb" -D "$data" -U postgres --auth=trust -E UTF8 --locale=C -N >"$logs/initdb.log" 2>&1 || {
      echo "$0: initdb failed: see $logs/initdb.log" >&2
      exit 1
    }
    cat >>"$data/postgresql.conf" <<EOF
# scripts/pg-server.sh: a Unix socket in $socket only, reached by this account alone.
listen_addresses = ''
unix_socket_directories = '$socket'
unix_socket_permissions = 0700
EOF
  fi
  local options=()
  if [ "$scratch" = yes ]; then
    options=(-o "-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=400")
  fi
  if ! server "$bin/pg_ctl" -D "$data" -l "$logs/server.log" -w -t 60 "${options[@]}" start >/dev/null; then
    echo "$0: the server would not start: see $logs/server.log" >&2
    exit 1
  fi
  # The role and the database the programs use.
  if [ -z "$(superuser_sql postgres "SELECT 1 FROM pg_roles WHERE rolname = 'cyclor'")" ]; then
    superuser_sql postgres "CREATE ROLE cyclor LOGIN"
  fi
  if [ -z "$(superuser_sql postgres "SELECT 1 FROM pg_database WHERE datname = 'cyclor'")" ]; then
    superuser_sql postgres "CREATE DATABASE cyclor OWNER cyclor"
  fi
}

case "$action" in
  start)
    start
    echo "$connection"
    ;;
  stop)
    if running; then
      server "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null
    fi
    ;;
  demo)
    "$root/scripts/build.sh"
    build="${CYCLOR_BUILD_DIR:-$root/build}"
    start
    company="$dir/demo-company"
    if [ ! -f "$company/postgresql" ]; then
      rm -rf "$company"
      superuser_sql cyclor "DROP SCHEMA IF EXISTS demo CASCADE; CREATE SCHEMA demo AUTHORIZATION cyclor"
      "$build/tools/makeco" --postgresql "$connection options='-c search_path=demo'" \
        "$root/tools/demo/demo_company.fix" "$company"
    fi
    CYCLOR_DEMO_COMPANY="$company" "$root/scripts/demo.sh"
    echo "server:      psql \"$connection options='-c search_path=demo'\""
    echo "stop it:     $0 stop $dir"
    ;;
esac
