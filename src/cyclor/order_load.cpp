// The order load's entry. The load itself is not built yet: the run ends
// here and the work file stays for inspection.
#include "src/cyclor/order_load.h"

#include "platform/core/run.h"

void order_load(const char*, const char*) { finish(0); }
