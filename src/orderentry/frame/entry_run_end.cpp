// The end of an order or invoice entry run.
#include "src/orderentry/frame/entry_run_end.h"

#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "platform/salestax/salestax.h"
#include "src/charges/engine_lifecycle.h"
#include "src/datafile/settings/feature_switches.h"

namespace {

// Remembers whether a document was refused during an entry run and turns that into the status the
// run ends with. entry_document_refused sets the flag and nothing clears it, so one refusal marks
// the whole run, whatever is stored afterwards.
bool& document_refused() {
  static bool refused = false;
  return refused;
}

}  // namespace

void entry_document_refused(const char* number) {
  std::string why = dbi_error_text() ? dbi_error_text() : "";
  const std::string rolled_back = "transaction rolled back: ";
  // Only a leading prefix is cut: "transaction rolled back: disk full" is told as "disk full".
  if (why.compare(0, rolled_back.size(), rolled_back) == 0) why.erase(0, rolled_back.size());
  fpopmsg("document_not_stored", trimmed_right(number ? number : "").c_str(), why.c_str(), 0);
  document_refused() = true;
}

bool entry_charge_engine() { return UsingProject("DA0514") != 0; }
bool entry_sales_tax() { return UsingProject("DA0263") != 0; }

void end_entry_run() {
  if (entry_charge_engine()) CGTerminate();
  if (entry_sales_tax()) DisconnectTAXHandles();
  // Tested first, so a storage failure outranks a refused document.
  if (dbi_storage_failure()) finish(exit_status::failed);
  finish(document_refused() ? exit_status::with_errors : exit_status::done);
}
