// The checks of a schedule number the operator enters.
#include "src/mrp/purchasing/schedule_checks.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/purchasing/contract_tables.h"
#include "src/mrp/purchasing/schedule_errors.h"
#include "src/mrp/purchasing/schedule_limits.h"
#include "src/mrp/purchasing/schedule_lookup.h"

namespace {

// Decides whether a purchase schedule may be used, either for a number the operator typed or for a
// planned record. Both checks tell the operator about a refusal themselves and answer 1 or 0, so
// callers need no message of their own. schedule_check may also change its arguments, filling in a
// blank supplier or blanking the number.
constexpr int schedule_checks_instance = 1;

}  // namespace

// A 1 does not mean that a schedule was chosen: the number may come back blank, so callers must
// look at it again. The buffers need 11 bytes for number and 9 for supplier.
int schedule_check(char* number, char* supplier, bool no_question) {
  if (blank(number)) {
    std::snprintf(number, 11, "%10s", "");
    return 1;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  posched_rec header{};
  if (!file_row_or_stop(FileRead(posched_file, schedule_checks_instance, "D", 1, key, 0, &header, 0), "posched.m")) {
    fpopmsg("record_missing", trimmed_right(key).c_str(), 0);
    return 0;
  }
  // Tested before the supplier is filled in, so a suspended schedule leaves the caller's supplier
  // alone.
  if (header.suspended == 'Y') {
    fpopmsg("sched_suspended", trimmed_right(key).c_str(), 0);
    return 0;
  }
  const std::string own = field_text(header.supplier, 8);
  if (blank(supplier)) std::snprintf(supplier, 9, "%s", own.c_str());
  if (own.empty()) {
    fpopmsg("sched_supp_blank", trimmed_right(key).c_str(), 0);
    return 0;
  }
  const std::string given = trimmed_right(supplier);
  if (given == own) return 1;
  if (no_question) {
    fpopmsg("different_supps", trimmed_right(key).c_str(), own.c_str(), given.c_str(), 0);
    return 0;
  }
  allowkey(fkey::abandon, fkey::accept, 0);
  const int answer =
      poplist(fmsg("different_supps", trimmed_right(key).c_str(), own.c_str(), given.c_str(), 0), fmsg("fkey_9", 0), 0);
  // The key restriction is lifted before the answer is examined, so both ways out leave the
  // keyboard as normal.
  allowkey(0);
  if (answer != fkey::accept) return 0;
  // Accepting the difference keeps the caller's supplier and drops the schedule instead.
  std::snprintf(number, 11, "%10s", "");
  return 1;
}

int schedule_fit_check(const mr_planned_record& planned) {
  posched_rec header{};
  poschedb_rec brk{};
  poschedd_rec line{};
  int flags = 0;
  // The records found are thrown away; only the code matters here, and 0 means a fit.
  if (const int code = schedule_lookup(planned, &header, &brk, &line, &flags)) {
    schedule_error_text(code, true, planned);
    return 0;
  }
  return 1;
}
