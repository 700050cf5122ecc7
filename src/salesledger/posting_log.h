// The posting report of the sales-ledger runs: a block of the form
// "sys_form1" printed on the system log.
#pragma once

#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"

// Prints the block of the print form with its fields as name and value
// pairs.
template <class... Args>
void sl_posting_log_on(const char* form, const char* block, Args... fields) {
  FILE* log = sysopen();
  if (!log) return;
  useprint(form, log);
  printfld(block, fields..., 0);
  endprint(form);
  sysclose(log);
}

// Prints the block of "sys_form1" with its fields as name and value pairs.
template <class... Args>
void sl_posting_log(const char* block, Args... fields) {
  sl_posting_log_on("sys_form1", block, fields...);
}
