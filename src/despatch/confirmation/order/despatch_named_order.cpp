// The one-order run of mode "N".
#include "src/despatch/confirmation/order/despatch_named_order.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/module_switches.h"
#include "src/despatch/confirmation/despatch_completion.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/order/despatch_order_currency.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/order/despatch_order_totals.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/order/despatch_whole_order.h"
#include "src/despatch/equipment/installed_systems.h"

void opndesp(despatch_run& run) {
  run.gosub.enter("opndesp");
  popup(fmsg("desp_in_progress", 0), nullptr);
  run.whole_order = -1;
  const int failed_before = run.orders_failed;
  run.gosub.call("ordread", [&] { ordread(run); });
  if (*Geterrcode() < 0) {
    // The order named was to go now: whatever keeps it back (held, on
    // despatch hold, despatched already, not on file) is a refusal of the
    // run, never an order despatched; counted once.
    if (run.orders_failed == failed_before) ++run.orders_failed;
    return;
  }
  std::snprintf(run.header.date_despatched, sizeof run.header.date_despatched, "%.8s", Getsysdate());
  run.gosub.call("customer_currency", [&] { customer_currency(run); });
  run.gosub.call("L2500", [&] { L2500(run); });
  whole_order_bundle_checks(run);
  despatch_order_despatch(run, [&] {
    run.gosub.call("L4000", [&] { L4000(run); });
    run.gosub.call("L8000", [&] { L8000(run); });
  });
  const bool stands = despatch_order_end(run);
  if (stands && RBInstalled()) build_installed_systems(run.header, -1, nullptr);
  popdown();
}
