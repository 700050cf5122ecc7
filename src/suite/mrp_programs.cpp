// MRP programs as suite commands.
#include "src/suite/mrp_programs.h"

#include "platform/core/run/run.h"
#include "src/mrp/offline_roll/offline_roll.h"
#include "src/mrp/raising/mr_mrp_orders.h"
#include "src/mrp/subcontract/scord.h"
#include "src/mrp/trial_kit_enquiry.h"

// Starts the MRP programs without using the command's argument. The stock roll and the kit enquiry
// then end the run with status 0; the other two simply return.
void mr_stock_roll_program(const char*) {
  mr_stock_roll_choose("", "", "");
  finish(0);
}

void trial_kit_enquiry_program(const char*) {
  trial_kit_enquiry("", "", "", "");
  finish(0);
}

void mr_mrp_orders_program(const char*) { mr_mrp_orders("", nullptr, -1, nullptr); }

void scord_program(const char*) { scord(); }
