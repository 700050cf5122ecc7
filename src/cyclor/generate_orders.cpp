// Generate orders from the standard orders that fall due.
#include "src/cyclor/generate_orders.h"

#include "platform/core/run.h"

void generate_orders(const char*) { finish(0); }
