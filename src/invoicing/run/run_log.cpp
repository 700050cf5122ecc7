// One entry of the system log of an invoice run.
#include "src/invoicing/run/run_log.h"

#include <cstdio>

#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"

int run_log_block(const char* form, const char* block, const std::vector<PrintValue>& values) {
  FILE* log = sysopen();
  if (!log) return -1;
  useprint(form, log);
  print_block(block, values);
  const int status = *Getprinterr();
  endprint(form);
  sysclose(log);
  return status;
}
