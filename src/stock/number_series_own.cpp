// The plain number series on its own sysdir.m handle.
#include "src/stock/number_series_own.h"

#include "src/datafile/settings/number_series.h"

int NextSeqKeyOwn(const char* counter_key, char* output, int width) {
  return number_series::advance_on_own_handle(counter_key, nullptr, output, width, true, false) ? 1
                                                                                                : 0;
}
