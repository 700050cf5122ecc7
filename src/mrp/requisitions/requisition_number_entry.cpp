// The operator's requisition number.
#include "src/mrp/requisitions/requisition_number_entry.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/requisitions/requisition_lookups.h"

namespace {

// The message that refuses the typed number, or null when it is free.
const char* pq_number_fault(const std::string& number) {
  // Tested before any read, since a blank number has nothing to look up.
  if (number.empty()) return "requisition_blank";
  char key[121];
  // Padded to the 10 characters of the requisition key.
  std::snprintf(key, sizeof key, "%-10.10s", number.c_str());
  // -1 accepts a requisition in any status, and null asks only whether it exists.
  if (poreq_read(key, -1, nullptr)) return "requisition_used";
  // The number is free only when the table says there is no such row. A read that failed for
  // another reason must not let a number through that may be in use.
  return dbstatus::no_row(*Geterrcode()) ? nullptr : "requisition_unreadable";
}

}  // namespace

bool pq_number_from_operator() { return blank(GetSysKeyQuiet("POLASTREQ")); }

int pq_number_entry(char* number) {
  const char* form = "number_entry";
  openform(form);
  char typed[11] = "";
  // -1 keeps the form asking; 0 is abandoned and 1 accepted, and both end the loop.
  int accepted = -1;
  while (accepted < 0) {
    fkeys(fmsg("list_19_number", 0), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("NEWGET", __FILE__, __LINE__);
    getfield(form, 1, 1, "requisition_number", typed, "S10", 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon) {
      accepted = 0;
    } else if (key == fkey::accept) {
      const std::string text = trimmed_right(typed);
      // A refused number leaves the loop running with the typed text still in the field for
      // correction.
      if (const char* fault = pq_number_fault(text)) {
        fpopmsg(fault, text.c_str(), 0);
      } else {
        // Written only on acceptance. "R12" is stored with seven blanks after it.
        std::snprintf(number, 11, "%-10.10s", text.c_str());
        accepted = 1;
      }
    } else {
      bell();
    }
  }
  fkeys("", 0);
  closform(form);
  return accepted;
}
