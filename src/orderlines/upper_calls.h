// Routines of higher subsystems that the order lines call: the owner of each
// registers it when the program starts, so this folder names no folder above
// it. An entry no subsystem registered stays empty, and the caller says what
// it does without it.
#pragma once

struct OrderlinesUpperCalls {
  // The stock roll of the stock key (22 characters), the version the system
  // keys choose, run for the application and program. Registered by MRP
  // (mr_stock_roll_choose).
  void (*stock_roll)(const char* application, const char* program, const char* stock_key) = nullptr;
  // The trial-kit enquiry of the product for the quantity (a text), run for
  // the application and program. Registered by MRP (trial_kit_enquiry).
  int (*trial_kit_enquiry)(const char* application, const char* program, const char* product_key,
                           const char* quantity_text) = nullptr;
};

// The calls registered so far; owners set their own entry.
OrderlinesUpperCalls& orderlines_upper_calls();
