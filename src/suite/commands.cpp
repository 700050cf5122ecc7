// The suite's version record, module record and command table.
#include "src/suite/commands.h"

#include <cstdint>

#include "src/cyclor/version.h"
#include "src/suite/audit_programs.h"
#include "src/suite/cash_book_programs.h"
#include "src/suite/charge_programs.h"
#include "src/suite/despatch_programs.h"
#include "src/suite/discount_programs.h"
#include "src/suite/mrp_programs.h"
#include "src/suite/order_entry_programs.h"
#include "src/suite/order_document_programs.h"
#include "src/suite/order_enquiry_programs.h"
#include "src/suite/picking_programs.h"
#include "src/suite/purchasing_programs.h"
#include "src/suite/release_programs.h"

// Supplies what the main loop needs to run a command by name: a version routine, a module record
// pointing to it, and a table pairing each "module:program" name with a function that takes the
// argument text. The version record is static, so callers share one copy.
version_record* SUITE_Version() {
  static version_record record;
  // Starts at -1 and becomes 1 after the first fill, so later calls return the record without
  // filling it again.
  static std::int32_t filled = -1;
  if (filled == -1) {
    set_version_record(&record, "SUITE", "Application Libraries", library_versions);
    filled = 1;
  }
  return &record;
}

// Holds the routine's address, not its result, so the version record is filled only once something
// calls it.
const module_descriptor suite_module_record = {SUITE_Version, {3, 0, 0}};

// The entry with two null pointers marks the end, so new commands must go above it.
const command_entry suite_command_table[] = {
    {"rw:generic_maintenance", generic_maintenance_program},
    {"op:customer_info", customer_info_command},
    {"op:charge_scheme_entry", charge_scheme_entry_program, true},
    {"op:configuration_maint", configuration_maint_command},
    {"op:op_pick_list", pick_list_program, true},
    {"op:order_entry", order_entry_program},
    {"pq:linked_enquiry", linked_enquiry_program},
    {"op:invoice_entry", invoice_entry_program},
    {"op:despatch_confirm", despatch_confirm_program},
    {"op:op_pick_by_list", pick_by_list_program, true},
    {"op:release_stopped_ords", release_stopped_ords_program, true},
    {"op:dps_export", dps_export_program, true},
    {"op:order_enquiry", order_enquiry_program},
    {"po:line_nl_code", line_nl_code_program},
    {"op:spool_acknows", spool_acknows_program, true},
    {"op:spool_quotations", spool_quotations_program, true},
    {"st:mr_stock_roll", mr_stock_roll_program, true},
    {"mr:mr_mrp_orders", mr_mrp_orders_program, true},
    {"sc:scord", scord_program, true},
    {"bm:trial_kit_enquiry", trial_kit_enquiry_program, true},
    {"cb:pay_receipt_entry", pay_receipt_entry_program},
    {nullptr, nullptr},
};
