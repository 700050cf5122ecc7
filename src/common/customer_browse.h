// The customer look-up window over slcust.m, by customer code or alpha code.
#pragma once

#include "src/salesledger/slcust_table.h"

namespace customer_browse_mode {
constexpr int by_code = 0;
constexpr int by_alpha = 1;
}  // namespace customer_browse_mode

// Starts at the given code (mode by_alpha: at that alpha code); 1 when the
// operator chose a customer with F9 (its code, "%-8.8s", in customer and
// its row in *row), 0 otherwise with both left as they were.
int customer_browse(int browse_mode, char* customer, const char* title, slcust_rec* row);
