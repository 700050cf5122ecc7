#!/usr/bin/env bash
# Builds everything, creates the demonstration company afresh in
# build/demo-company and runs "op:opogen O" there from a keystroke script.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
build="${CYCLOR_BUILD_DIR:-$root/build}"
company="$build/demo-company"
capture="$build/demo-opogen.screens"

rm -rf "$company"
"$build/tools/makeco" "$root/tools/demo/demo_company.fix" "$company"

# Run from the company directory, which is also the work directory; the
# settings that change a run's behaviour are left unset.
status=0
(cd "$company" && env -u CYCLOR_MDPATH -u CYCLOR_WDPATH -u SLEEP -u POP_FILE -u ADI_ALL \
  -u TEST_LINKEDLIST -u ALLOC_DIAG -u INTPHASE CYCLOR_RESOURCES="$root/resources" \
  "$build/src/cyclor" -d "$company" -k "$root/tools/demo/opogen.keys" -c "$capture" op:opogen O) \
  || status=$?

echo "company:     $company"
work_files=("$company"/opi*.s)
if [ -e "${work_files[0]}" ]; then
  echo "work file:   ${work_files[*]}"
else
  echo "work file:   none left in $company"
fi
echo "spool:       ${CYCLOR_SPOOLDIR:-$company/spool}"
echo "system log:  $company/system.log"
echo "screens:     $capture"
echo "op:opogen ended with status $status"
exit "$status"
