// Routines of higher subsystems that the order lines call: the owner of each
// provides it when the program starts, so this folder names no folder above
// it. A call no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"

struct OrderlinesUpperCalls {
  // The stock roll of the stock key (22 characters), the version the system
  // keys choose, run for the application and program. Provided by MRP
  // (mr_stock_roll_choose).
  RegisteredCall<void(const char* application, const char* program, const char* stock_key)> stock_roll{
      "the stock roll of a product"};
  // The trial-kit enquiry of the product for the quantity (a text), run for
  // the application and program. Provided by MRP (trial_kit_enquiry).
  RegisteredCall<int(const char* application, const char* program, const char* product_key,
                     const char* quantity_text)>
      trial_kit_enquiry{"the trial-kit enquiry of a product"};
};

// The calls; owners provide their own entry.
OrderlinesUpperCalls& orderlines_upper_calls();
