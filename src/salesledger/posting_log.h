// The posting report of the sales-ledger runs: a block of the form
// "sys_form1" printed on the system log.
#pragma once

#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"

// Prints the block with its fields as name and value pairs.
template <class... Args>
void sl_posting_log(const char* block, Args... fields) {
  FILE* log = sysopen();
  if (!log) return;
  useprint("sys_form1", log);
  printfld(block, fields..., 0);
  endprint("sys_form1");
  sysclose(log);
}
