// The nominal master audit row, its write and its line on the system log.
#include "src/nominal/master_audit.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/print.h"
#include "platform/core/output/printlog.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/nominal/nominal_rows.h"

namespace {

// Outside the table directory: the table is opened by path. Audit rows are
// kept in the order written: key 1 (the code) allows duplicates.
const dictionary::Registration nlamast_definition({
    -1, "nlamast", "nlamast.m", "NLFILESDD", "Nominal master audit", 'S', sizeof(nlamast_rec),
    {{"code", 1, offsetof(nlamast_rec, master), 16},
     DICTIONARY_FIELD("audit_type", 1, nlamast_rec, audit_type),
     DICTIONARY_FIELD("date", 1, nlamast_rec, date),
     DICTIONARY_FIELD("time", 1, nlamast_rec, time),
     DICTIONARY_FIELD("user", 1, nlamast_rec, user)},
    {{"nlamast_key", {"code"}, false}},
    {}});

// The master's opening balances (bytes 232 to 247) are not carried.
constexpr std::size_t balances_from = 232;
constexpr std::size_t balances_to = 248;

void print_change(const nlamast_rec& row, const char* post_type, const char* audit_type) {
  printlog(getprog(), 0);
  FILE* log = sysopen();
  if (!log) return;
  useprint("aud_form", log);
  const char post[2] = {post_type ? post_type[0] : '\0', '\0'};
  char account[17];
  std::snprintf(account, sizeof account, "%.16s", row.master);
  print_block("details", {{"account", 0, account}, {"audit_type", 0, audit_type}, {"post_type", 0, post}});
  endprint("aud_form");
  sysclose(log);
}

}  // namespace

void nl_master_audit(int handle, const void* master, int selector, const char* post_type, const char* audit_type) {
  const auto& from = *static_cast<const nlmast_rec*>(master);
  nlamast_rec row{};
  std::memcpy(row.master, &from, balances_from);
  std::memcpy(row.master + balances_to, reinterpret_cast<const char*>(&from) + balances_to,
              nlamast_master_bytes - balances_to);
  row.audit_type[0] = audit_type ? audit_type[0] : '\0';
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  std::snprintf(row.date, sizeof row.date, "%.9s", Getsysdate());
  std::snprintf(row.time, sizeof row.time, "%.15s", Getsystime());
  std::snprintf(row.user, sizeof row.user, "%.9s", ch_getuser());
  row.master_1184[0] = from.tail[0];
  row.master_1176 = from.amounts[118];
  // The write's status stays in the status code; a master change must not
  // commit without its audit row, nor be logged as audited without it.
  if (AWrite(handle, &row, sizeof row, 1) < 0) {
    dbi_failx("a nominal master's audit row could not be written");
    return;
  }
  if (selector == nl_audit_print) print_change(row, post_type, audit_type ? audit_type : "");
}
