// The posting report of the sales-ledger runs: a block of the form
// "sys_form1" printed on the system log, once the run transaction the
// posting is written in has ended (src/datafile/access/system_log_after.h).
#pragma once

#include "platform/core/output/print.h"
#include "src/datafile/access/system_log_after.h"

// Prints the block of the print form with its fields as name and value
// pairs.
template <class... Args>
void sl_posting_log_on(const char* form, const char* block, Args... fields) {
  FILE* log = system_log_open();
  if (!log) return;
  useprint(form, log);
  printfld(block, fields..., 0);
  endprint(form);
  system_log_close(log);
}

// Prints the block of "sys_form1" with its fields as name and value pairs.
template <class... Args>
void sl_posting_log(const char* block, Args... fields) {
  sl_posting_log_on("sys_form1", block, fields...);
}
