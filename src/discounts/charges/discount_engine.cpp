// The charge engine started for a run and shut down at its end.
#include "src/discounts/charges/discount_engine.h"

#include "platform/core/run/run.h"
#include "src/charges/engine_lifecycle.h"
#include "src/datafile/settings/feature_switches.h"

void discount_engine_for_run() {
  if (!UsingProject("DA0514")) return;
  CGInitialise();
  onfinish(1, CGTerminate);
}
