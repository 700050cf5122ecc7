// Reprice the lines of the standard orders.
#include "src/cyclor/price_update.h"

#include "platform/core/run.h"

void cyclor_price_update(const char*) { finish(0); }
