// The system-log entry of a deleted contract row.
#include "src/contracts/forms/deletion_log.h"

#include <cstdio>

#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"

// Writes one section to the system log through a print form, with the caller's fields first and
// the date, time and account after them. The shorter overload supplies the usual form name and the
// other does the work.
void ContractDeletionLog(const char* section, const std::vector<LogField>& fields) {
  ContractDeletionLog(section, "system_log", fields);
}

void ContractDeletionLog(const char* section, const char* print_form, const std::vector<LogField>& fields) {
  FILE* log = sysopen();
  if (!log) return;
  useprint(print_form, log);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  // Two key fields take numbers 1 and 2, then date 3, time 4 and who 5. The last binding leaves n
  // at 5, the field count given to printout.
  int n = 1;
  for (const auto& [name, value] : fields) usefield(n++, name, 0, value, "S");
  usefield(n++, "date", 0, Getsysdate(), "S");
  usefield(n++, "time", 0, Getsystime(), "S");
  usefield(n, "who", 0, os_account(), "S");
  printout(section, n);
  endprint(print_form);
  sysclose(log);
}
