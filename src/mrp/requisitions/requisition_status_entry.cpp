// The requisition status entry.
#include "src/mrp/requisitions/requisition_status_entry.h"

#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/mrp/requisitions/requisition_status.h"

namespace {

// The message of a status the level does not allow, or null.
const char* status_entry_fault(int level, char status) {
  if (level == 0) return status != '\0' && std::strchr("0123", status) ? nullptr : "invalid_status_0";
  return status == '0' || status == '3' ? nullptr : "invalid_status_3";
}

}  // namespace

int pq_status_entry(char* status) {
  const int level = po_jump_authority();
  if (level == 4 || level == 5) {
    std::memcpy(status, "0", 2);
    return 1;
  }
  openform("status_entry");
  char answer[2] = {};
  getinitval("status_entry", "requisition_status", answer, sizeof answer);
  const std::vector<screen_detail::Arg> args = {screen_detail::to_arg("requisition_status"),
                                                screen_detail::to_arg(answer), screen_detail::to_arg("S1"),
                                                screen_detail::to_arg(0)};
  int accepted = -1;
  while (accepted < 0) {
    fkeys(fmsg("list_19_status", 0), 0);
    setkeys(fkey::abandon, 1, fkey::f8, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("NEWGET", __FILE__, __LINE__);
    getfield_list("status_entry", 1, 1, args);
    const int key = *Getgotkey();
    if (key == fkey::abandon) {
      accepted = 0;
    } else if (key == fkey::f8 || key == fkey::accept) {
      if (const char* fault = status_entry_fault(level, answer[0]))
        fpopmsg(fault, 0);
      else if (key == fkey::accept)
        accepted = 1;
    } else {
      bell();
    }
  }
  fkeys("", 0);
  closform("status_entry");
  if (accepted) std::memcpy(status, answer, 2);
  return accepted;
}
