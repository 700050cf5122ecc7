// Routines of higher subsystems that discounts calls: the owner of each
// provides it when the program starts, so this folder names no folder above
// it. A call no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"

struct DiscountsUpperCalls {
  // A stock row read under lock with the release's retry rules
  // (src/release/stock_record_lock.h). Provided by release.
  RegisteredCall<int(int handle, const char* key, void* row, const char* interact)> lock_stock_record{
      "the stock-record lock of release"};
};

// The calls; owners provide their own entry.
DiscountsUpperCalls& discounts_upper_calls();
