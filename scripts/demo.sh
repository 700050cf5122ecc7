#!/usr/bin/env bash
# Builds everything, creates the demonstration company in build/demo-company
# when it is not there yet, runs "op:opogen O" there from a keystroke script
# and shows the load report with the orders it created. Run again on the same
# company, it makes the orders of the templates' next periods (each run
# advances the templates it copies). Remove build/demo-company to start
# afresh. CYCLOR_DEMO_COMPANY names another demonstration company, made
# already (scripts/pg-server.sh demo makes one on a PostgreSQL server).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
build="${CYCLOR_BUILD_DIR:-$root/build}"
company="${CYCLOR_DEMO_COMPANY:-$build/demo-company}"
capture="$build/demo-opogen.screens"

if [ -n "${CYCLOR_DEMO_COMPANY:-}" ]; then
  if [ ! -f "$company/company.db" ] && [ ! -f "$company/postgresql" ]; then
    echo "$0: $company is no company (no company.db, no postgresql file)" >&2
    exit 1
  fi
elif [ ! -f "$company/company.db" ]; then
  rm -rf "$company"
  "$build/tools/makeco" "$root/tools/demo/demo_company.fix" "$company"
fi
spool="${CYCLOR_SPOOLDIR:-$company/spool}"
before="$(ls "$spool" 2>/dev/null || true)"

# Run from the company directory, which is also the work directory, on the
# demonstration's own date (31/01/25, when both templates fall due); the
# settings that change a run's behaviour are left unset.
status=0
(cd "$company" && env -u CYCLOR_MDPATH -u CYCLOR_WDPATH -u SLEEP -u POP_FILE -u ADI_ALL \
  -u TEST_LINKEDLIST -u ALLOC_DIAG -u INTPHASE CYCLOR_RESOURCES="$root/resources" \
  CYCLOR_NOW="${CYCLOR_NOW:-2025-01-31 09:30:00}" "$build/src/cyclor" -d "$company" -k "$root/tools/demo/opogen.keys" -c "$capture" op:opogen O) \
  || status=$?

# The load report of this run: the orders created, their lines and counts.
report=""
for file in "$spool"/*.spl; do
  [ -e "$file" ] || continue
  grep -qxF "$(basename "$file")" <<<"$before" || report="$file"
done
if [ -n "$report" ]; then
  echo "load report: $report"
  cat "$report"
  echo
else
  echo "load report: none (no standard order fell due)"
fi

echo "company:     $company"
work_files=("$company"/opi*.s)
if [ -e "${work_files[0]}" ]; then
  echo "work file:   ${work_files[*]}"
else
  echo "work file:   none left in $company"
fi
echo "spool:       $spool"
echo "system log:  $company/system.log"
echo "screens:     $capture"
echo "op:opogen ended with status $status"
exit "$status"
