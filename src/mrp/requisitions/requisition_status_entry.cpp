// The requisition status entry.
#include "src/mrp/requisitions/requisition_status_entry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/purchasing/schedule_browse.h"
#include "src/mrp/purchasing/schedule_checks.h"
#include "src/mrp/requisitions/requisition_status.h"

namespace {

// The message of a status the level does not allow, or null.
const char* status_entry_fault(int level, char status) {
  // Level 0 may enter "0" to "3". The empty answer is tested apart because strchr would match the
  // terminator.
  if (level == 0) return status != '\0' && std::strchr("0123", status) ? nullptr : "invalid_status_0";
  return status == '0' || status == '3' ? nullptr : "invalid_status_3";
}

// The schedule entered: its own checks, then whether the planned purchase
// fits it.
bool status_entry_schedule_fits(char* schedule, char* supplier, const mr_planned_record& planned) {
  if (!schedule_check(schedule, supplier, false)) return false;
  // A schedule is optional, so a blank one fits without a check against the planned purchase.
  if (blank(schedule)) return true;
  // The check needs the schedule number inside the record, so it is put into a copy. The caller's
  // record changes only once the form is accepted.
  mr_planned_record named = planned;
  char text[16];
  std::snprintf(text, sizeof text, "%-10.10s", schedule);
  std::memcpy(named.schedule_number, text, 10);
  return schedule_fit_check(named) != 0;
}

}  // namespace

int pq_status_entry(char* status) { return pq_status_entry(status, nullptr, nullptr); }

int pq_status_entry(char* status, mr_planned_record* planned, char* supplier) {
  const int level = po_jump_authority();
  // Levels 4 and 5 are not asked for a status; theirs stays "0".
  const bool asks_status = level == 0 || level == 3;
  if (level != 0 && level != 3 && level != 4 && level != 5) {
    fpopmsg("invalid_POJUMPAUTH", 0);
    return 0;
  }
  // With neither a status nor a schedule to ask for, no form is opened. The two bytes are the
  // digit and its terminator.
  if (!asks_status && !planned) {
    std::memcpy(status, "0", 2);
    return 1;
  }
  const char* form = planned ? "inst_status_entry" : "status_entry";
  openform(form);
  char answer[2] = "0";
  if (asks_status) getinitval(form, "requisition_status", answer, sizeof answer);
  char schedule[11] = "";
  if (planned) std::snprintf(schedule, sizeof schedule, "%.10s", planned->schedule_number);
  // The field list depends on the case: each field adds its name, its buffer and its format, and a
  // 0 closes the list. The status must come first, as the start positions below count on it.
  std::vector<screen_detail::Arg> args;
  if (asks_status)
    for (const screen_detail::Arg& a : {screen_detail::to_arg("requisition_status"), screen_detail::to_arg(answer),
                                        screen_detail::to_arg("S1")})
      args.push_back(a);
  if (planned)
    for (const screen_detail::Arg& a : {screen_detail::to_arg("schedule_number"), screen_detail::to_arg(schedule),
                                        screen_detail::to_arg("S10")})
      args.push_back(a);
  args.push_back(screen_detail::to_arg(0));
  // The schedule is the second field when the status is asked, otherwise the first.
  const int schedule_field = asks_status ? 2 : 1;
  int start = 1;
  int accepted = -1;
  while (accepted < 0) {
    if (planned) {
      fkeys(fmsg("list_129", 0), 0);
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f8, 1, fkey::accept, 1, 0);
    } else {
      fkeys(fmsg("list_19_status", 0), 0);
      setkeys(fkey::abandon, 1, fkey::f8, 1, fkey::accept, 1, 0);
    }
    WRecordSourceLocation("NEWGET", __FILE__, __LINE__);
    getfield_list(form, start, 1, args);
    const int key = *Getgotkey();
    if (key == fkey::abandon) {
      accepted = 0;
    } else if (key == fkey::lookup && planned) {
      // The choice goes straight into the schedule buffer, and the form then resumes on that
      // field. It is still checked when the operator accepts.
      schedule_browse(schedule);
      start = schedule_field;
    } else if (key == fkey::f8 || key == fkey::accept) {
      // F8 runs the same checks as accept but stays in the form when they pass. The status is
      // checked before the schedule, and the cursor returns to the field that failed.
      if (const char* fault = asks_status ? status_entry_fault(level, answer[0]) : nullptr) {
        fpopmsg(fault, 0);
        start = 1;
      } else if (planned && !status_entry_schedule_fits(schedule, supplier, *planned)) {
        start = schedule_field;
      } else if (key == fkey::accept) {
        accepted = 1;
      }
    } else {
      bell();
    }
  }
  fkeys("", 0);
  closform(form);
  // Abandoning leaves both the caller's status and the planned record as they were.
  if (!accepted) {
    return 0;
  }
  std::memcpy(status, answer, 2);
  if (planned) {
    char text[16];
    std::snprintf(text, sizeof text, "%-10.10s", schedule);
    // Exactly 10 blank-padded characters are stored, without a terminator. A blank entry therefore
    // clears any schedule number the record had.
    std::memcpy(planned->schedule_number, text, 10);
  }
  return 1;
}
