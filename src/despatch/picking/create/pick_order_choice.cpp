// The order chosen for a picking list.
#include "src/despatch/picking/create/pick_order_choice.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_transaction.h"

int pick_order_status_ok(const ophead_rec& header) {
  const char status = header.status[0];
  if (status != '4' && status != '5' && status != '6') return 0;
  if (std::tolower(static_cast<unsigned char>(header.hold_indicator[0])) == 'h') return 0;
  if (status == '4' && !picking_statics().include_backs_flag) return 0;
  return 1;
}

// Without transport planning the function returns before header_ext is looked at. With it,
// header_ext must come from a read of this same order with its extension, or the answer belongs to
// the order read before.
int pick_order_unplanned(const pick_run& run) {
  if (!UsingDA0746And0820() || !SysKeyYes("OPTPLHUNP", "00")) return 0;
  // Level '0' with status '1' gives 1, level '0' with status '2' gives 0, and a level other than
  // '0' gives 0 whatever the status.
  return run.header_ext.planning_level[0] == '0' && run.header_ext.planning_status[0] != '2' ? 1 : 0;
}

int pick_status_text(std::string& out, const ophead_rec& header) {
  switch (header.status[0]) {
    case '4': out = fmsg("back_order", 0); break;
    case '5': out = fmsg("awaiting_despatch", 0); break;
    case '6': out = fmsg("des_note_printed", 0); break;
    default: break;
  }
  return 0;
}

void pick_status_column(char* text, char* row) {
  std::string status;
  pick_status_text(status, *reinterpret_cast<const ophead_rec*>(row));
  // 79 characters and the terminator fill the 80 bytes exactly; a status other than 4, 5 or 6
  // gives a column of blanks.
  std::snprintf(text, 80, "%-79.79s", status.c_str());
}

namespace {

bool list_unreadable(pick_run& run, const std::string& list, int status) {
  pick_tell(run, "list_unreadable", list.c_str(), std::to_string(status).c_str());
  // The code passed in may not be negative even though the read failed, so it is then replaced by
  // a general error.
  run.status = status < 0 ? status : dbstatus::error;
  return false;
}

}  // namespace

bool set_update(pick_run& run) {
  const std::string list = std::string(run.header_row.picking_status, strnlen(run.header_row.picking_status, 6));
  if (blank_text(list.c_str(), 6)) {
    run.update_mode = 0;
    return true;
  }
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%-6.6s", list.c_str());
  if (!pick_position(run.oppick_handle, key, 1)) return list_unreadable(run, list, *Geterrcode());
  char next_key[pick_key_length + 1] = "";
  // Positioned on the list number alone, the read gives the first row at or after it, which may
  // belong to a later list.
  const int read =
      ARead(run.oppick_handle, readmode::next, next_key, 1, lockflag::none, &run.pick_row, pick_row_size);
  // End of file only means that no row lies at or beyond the list number, so it counts as a list
  // without rows.
  if (read < 0 && read != dbstatus::end_of_file) {
    pick_read_refused(read, "oppick.m");
    return list_unreadable(run, list, read);
  }
  // For list "000123", a row found on "000124" gives 0, as the list has no rows left.
  run.update_mode = read >= 0 && std::memcmp(run.pick_row.list_no, key, 6) == 0 ? -1 : 0;
  return true;
}
