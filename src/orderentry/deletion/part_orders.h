// The part orders of an order split under the original-order scheme: the
// orders numbered with its trimmed number, "/" and a suffix.
#pragma once

#include <string>
#include <vector>

// The numbers of the order's part orders in key order (10 characters each).
// *status (when given) receives 0, or the status of a read of the header
// table that failed (the list then stops there).
std::vector<std::string> part_order_numbers(const char* order_no, int* status = nullptr);

// Whether a line of the orders is a product ("P") or service ("S") line.
bool orders_hold_goods(const std::vector<std::string>& numbers);
