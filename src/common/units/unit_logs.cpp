// Missing conversions and units noted in the system log.
#include "src/common/units/unit_logs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"

namespace {

// Prints one block of "sys_form" headed by module, program, date and time.
void log_block(const char* block, const std::vector<PrintValue>& fields) {
  // The state is saved before setapp and restored on the single way out, so the caller goes on
  // under its own program name even when no log could be opened.
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("st", "st_unit_conv", 10);
  FILE* log = sysopen();
  if (log) {
    useprint("sys_form", log);
    // This must run before the values are gathered, because the date and time printed below come
    // from the globals it fills.
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    std::vector<PrintValue> values = {{"module", 0, Get_module()},
                                      {"program", 0, getprog()},
                                      {"date", 0, Getsysdate()},
                                      {"time", 0, Getsystime()}};
    // The block's own fields follow the four heading values, so one list serves the whole block.
    values.insert(values.end(), fields.begin(), fields.end());
    print_block(block, values);
    endprint("sys_form");
    sysclose(log);
  }
  restapp(saved);
}

}  // namespace

// The strings are handed on by pointer and printed before the call returns, so they need to live
// only that long.
void log_missing_conversion(const char* order_number, const char* product, const char* from_unit,
                            const char* to_unit) {
  log_block("missing_conversion", {{"order_number", 0, order_number},
                                   {"product_code", 0, product},
                                   {"from_unit", 0, from_unit},
                                   {"to_unit", 0, to_unit}});
}

void log_missing_distribution_unit(const char* unit) {
  log_block("missing_dstrbn_unit", {{"distribution_unit", 0, unit}});
}
