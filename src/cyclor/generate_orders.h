// "op:opogen": generate orders from the standard orders that fall due.
#pragma once

// The argument's first character chooses orders ("O") or invoices; ends the run.
[[noreturn]] void generate_orders(const char* argument);
