// The end of an order or invoice entry run.
#include "src/orderentry/frame/entry_run_end.h"

#include "platform/core/run.h"
#include "platform/salestax/salestax.h"
#include "src/charges/engine_lifecycle.h"
#include "src/datafile/settings/feature_switches.h"

bool entry_charge_engine() { return UsingProject("DA0514") != 0; }
bool entry_sales_tax() { return UsingProject("DA0263") != 0; }

void end_entry_run() {
  if (entry_charge_engine()) CGTerminate();
  if (entry_sales_tax()) DisconnectTAXHandles();
  finish(0);
}
