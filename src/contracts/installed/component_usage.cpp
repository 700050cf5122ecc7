// The usage history of an installed component.
#include "src/contracts/installed/component_usage.h"

#include <string>

#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/usage/usage_checks.h"
#include "src/contracts/usage/usage_history.h"

// Goes through the usage types of the component's model and opens the usage history browse for
// each type that has rows. Types that fail the check or are recorded against the system ("S") are
// passed over. The browses follow one another, so the operator sees the next type after leaving
// the last.
void component_usage_history(const contract_maint_ctx* context, const rbincom_rec* row) {
  const std::string system = fit_text(row->key, 10), component = fit_text(row->key + 10, 10);
  rbausm_rec meter{};
  int first = 1;
  bool applied = false;
  while (ModelUsageNext(3, row->model_number, &meter, &first)) {
    const std::string type = fit_text(meter.key + 10, 10);
    rbutype_rec usage{};
    if (!usage_type_check(type.c_str(), 1, &usage) || usage.record_against[0] == 'S') continue;
    // Set before the rows are counted, so a type without history gets its own message and the
    // closing one is left for models where no type applies.
    applied = true;
    const bool by_contract = !blank_text(context->contract, 15) && usage.record_against[0] == 'B';
    const char* contract = by_contract ? context->contract : "";
    const char* customer = by_contract ? context->customer : "";
    const char* group = by_contract ? context->coverage_group : "";
    if (HowManyUsages("N", contract, customer, group, system.c_str(), component.c_str(), type.c_str()) > 0)
      usage_history_browse(0, 0, "", "", 0, 0, 0, contract, customer, group, system.c_str(), component.c_str(),
                           type.c_str(), 0, 0);
    else
      fpopmsg("no_usage_for", type.c_str(), 0);
  }
  if (!applied) fpopmsg("no_usage_history", 0);
}
