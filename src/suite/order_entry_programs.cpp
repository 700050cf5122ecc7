// The sales order entry programs as suite commands.
#include "src/suite/order_entry_programs.h"

#include "src/orderentry/frame/order_entry.h"

void order_entry_program(const char* argument) { order_entry(argument); }
