// The customer's transport-planning defaults: read when blank planning
// levels take them, and made into a plan row.
#include "src/release/planning_batches/customer_plan_defaults.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/release/transport/transport_quantities.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {
// Reads a customer's transport-planning defaults and turns them into a plan row.
// customer_tp_defaults decides whether they apply and fills the columns, which
// plan_from_customer_defaults then copies into a new row and writes.
constexpr int slcsttp_file = 1029;
}

int customer_transport_row(const char* customer, slcust_rec* account, slcust_xstruct* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  FXSelect(slcust_file_no, slcsttp_file);
  // This read succeeds even when the customer has no transport-planning row, so that row's own key
  // is looked up afterwards to tell 2 from 1.
  if (!FileReadx(slcust_file_no, 1, -1, "D", 1, key, 0, account, row, 0, 0, sizeof *row)) return 0;
  std::snprintf(key, sizeof key, "%s",
                FXExtensionRowKey(slcust_file_no, slcsttp_file, reinterpret_cast<const char*>(account)).c_str());
  return FileFindKey(slcsttp_file, 1, "D", 1, key) ? 2 : 1;
}

int customer_tp_defaults(const char* customer, slcust_xstruct* row) {
  // With the switch off, row is left untouched, so callers may use it only after -1.
  if (!SysKeyYes("OPTPLBLNKO", "10")) return 0;
  slcust_rec account{};
  const int found = customer_transport_row(customer, &account, row);
  if (found == 2) return -1;
  if (found == 1) tplan_log_error(fmsg("customer_extension", customer, 0));
  return 0;
}

void plan_row_from_customer(const slcust_xstruct& defaults, opordtp_rec* plan) {
  plan->priority = defaults.def_transport_priority;
  std::snprintf(plan->bookin_time, sizeof plan->bookin_time, "%.5s", defaults.def_bookin_time);
  std::snprintf(plan->vehicle_type, sizeof plan->vehicle_type, "%.5s", defaults.def_vehicle_type);
  // The banned types lie 6 characters apart in one field, 5 of them used: entry 2 starts at offset
  // 12.
  for (int i = 0; i < 15; ++i)
    std::snprintf(plan->banned_types[i], sizeof plan->banned_types[i], "%.5s", defaults.ban_vehicle_type + 6 * i);
  std::snprintf(plan->plan_zone, sizeof plan->plan_zone, "%.10s", defaults.plan_zone);
}

bool plan_from_customer_defaults(const char* key, const slcust_xstruct& defaults) {
  // Starts zeroed, so fields the defaults do not supply, the batch among them, stay empty.
  opordtp_rec plan{};
  std::snprintf(plan.key, sizeof plan.key, "%-14.14s", key);
  plan_row_from_customer(defaults, &plan);
  return FileWrite(opordtp_file, 2, &plan, 0) != 0;
}
