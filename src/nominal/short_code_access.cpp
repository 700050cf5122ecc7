// The posting access of a user to the codes of a posting-code group.
#include "src/nominal/short_code_access.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/code_security.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/nominal/nominal_coding.h"

namespace {

// Reads the group's first row; false (after "short_code_gone") when it is not there.
bool short_code_first_row(const nl_coding& context, const std::string& short_code, nlcode_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4d", short_code.c_str(), 1);
  if (ARead(context.posting_code_handle, readmode::exact, key, 1, lockflag::none, row, sizeof *row) >= 0) return true;
  fpopmsg("short_code_gone", short_code.c_str(), 0);
  return false;
}

// The first slot (1-10) of the row whose code the user may not post to; 0 for none.
int short_code_refused_slot(const nl_coding& context, const nlcode_rec& row, const std::string& short_code,
                            int show_message) {
  for (int slot = 0; slot < 10; ++slot) {
    if (blank(row.codes[slot])) continue;
    char key[121];
    nominal_code_key(key, row.codes[slot]);
    nlmast_rec master{};
    const int status = ARead(context.master_handle, readmode::exact, key, 1, lockflag::none, &master, sizeof master);
    if (status == dbstatus::missing) continue;
    const int grade = status < 0 ? 0 : nl_code_security(master.access_code);
    if (grade != 0 && grade != 2) continue;
    if (show_message) fpopmsg("access_denied", trimmed_right(key).c_str(), short_code.c_str(), 0);
    return slot + 1;
  }
  return 0;
}

}  // namespace

int nl_short_code_access(nl_coding* context, const void* group_row, int one_row, int show_message) {
  static const bool security = SysKeyYes("SECURITY", "10") != 0;  // held for the run
  if (!security) return 0;
  ScopedApp nominal_ledger("nl", "system");  // the messages' application
  nlcode_rec row{};
  std::memcpy(&row, group_row, sizeof row);
  char short_code_text[11];
  std::snprintf(short_code_text, sizeof short_code_text, "%-10.10s", row.key);
  const std::string short_code = short_code_text;
  if (!one_row && !short_code_first_row(*context, short_code, &row)) return 1;
  char key[121];
  for (;;) {
    if (const int slot = short_code_refused_slot(*context, row, short_code, show_message)) return slot;
    if (one_row) break;
    std::snprintf(key, sizeof key, "%.14s", row.key);
    if (ARead(context->posting_code_handle, readmode::next, key, 1, lockflag::none, &row, sizeof row) < 0 ||
        std::strncmp(row.key, short_code.c_str(), short_code.size()) != 0)
      break;
  }
  // The group must still stand after the walk.
  return short_code_first_row(*context, short_code, &row) ? 0 : 1;
}
