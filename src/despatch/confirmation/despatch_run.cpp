// The end of a despatch-confirmation run.
#include "src/despatch/confirmation/despatch_run.h"

#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/salestax/salestax.h"
#include "src/datafile/settings/using_da.h"

// Both ways out of a run drop the sales-tax connections, where UsingDA0263 is on, before the call
// that ends it.
void despatch_finish(int status) {
  if (UsingDA0263()) DisconnectTAXHandles();
  finish(status);
}

void despatch_abort(const char* text) {
  if (UsingDA0263()) DisconnectTAXHandles();
  aborterr(text);
}
