// The order entry program: new and amended sales orders, standard orders
// and quotations, and the pick confirmation of despatched orders, one order
// after another until the operator leaves at the number prompt.
#pragma once

// The parameter is "" (sales orders), "S", "Q" or "P" (pick confirmation);
// anything else shows "illegal_parameter" and ends the run. Returns only by
// ending the run.
[[noreturn]] void order_entry(const char* parameter);
