#!/usr/bin/env bash
# Builds everything and runs every test.
#
#   scripts/test.sh             every test, the companies in their SQLite
#                               databases.
#   scripts/test.sh postgresql  the end-to-end tests again, every company on
#                               a private PostgreSQL server started for the
#                               run (docs/ci.md, "Both stores").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-all}"
"$root/scripts/build.sh"
build="${CYCLOR_BUILD_DIR:-$root/build}"
# As many tests at once as the build's jobs: CTEST_PARALLEL_LEVEL, else
# CMAKE_BUILD_PARALLEL_LEVEL, when set; else every core.
jobs="${CTEST_PARALLEL_LEVEL:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
case "$mode" in
  all)
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
    ;;
  postgresql)
    # One server for the run, a schema for each company; its folder must be
    # reachable by the account that runs the server (scripts/pg-server.sh).
    server="$(mktemp -d)"
    chmod 0755 "$server"
    trap '"$root/scripts/pg-server.sh" stop "$server" || true; rm -rf "$server"' EXIT
    connection="$("$root/scripts/pg-server.sh" start "$server" --scratch)"
    CYCLOR_TEST_STORE=postgresql CYCLOR_TEST_SERVER="$connection" \
      ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 -L end-to-end -LE sqlite-only
    ;;
  *)
    echo "usage: $0 [postgresql]" >&2
    exit 2
    ;;
esac
