// Loading the stock period end dates.
#include "src/orderlines/stock/period_dates.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/values/dates.h"
#include "platform/core/run/sysrec.h"
#include "src/tax/intphase.h"

void load_period_dates(std::int32_t* table, int capacity) {
  // The financial calendar gives the periods: the table is not used.
  if (!table || capacity < 1 || intphase_check()) return;
  int status = 0;
  int periods = std::atoi(syskey("LASTPERIOD", syskey_quiet, nullptr, &status));
  if (status < 0 || periods < 0) periods = 0;
  if (periods > capacity - 1) periods = capacity - 1;
  for (int k = 0; k < periods; ++k) {
    char name[24];
    std::snprintf(name, sizeof name, "PERDATE%2.2d", k + 1);
    table[k] = static_cast<std::int32_t>(datchk(syskey(name, syskey_quiet, nullptr, nullptr)));
  }
  table[periods] = period_dates_end;
}
