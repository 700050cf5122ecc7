// The EC trade details of a warehouse: display and edit.
#include "src/tax/ec/details/ec_warehouse_details.h"

#include <cstdio>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_screen.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"

namespace {

constexpr const char* warehouse_form = "ec_trade_warehouse";

// These follow the order of the fields in the getfield call of edit_warehouse; changing one
// without the other would send the look-up to the wrong state.
enum WarehouseField { ssd_state_field = 1, vat_state_field };

// With the state file, the states must be in it; false sends the input back.
bool states_valid(const stkwhe_rec& row) {
  if (!UsingDA0370()) return true;
  // Empty states pass, as both may be left out. The statistical state is checked first, and a
  // fault there ends the check before the VAT state is looked at.
  if (!ec_state_empty(row.our_ssd_state) && !ec_country_check(row.our_ssd_state, 1)) return false;
  return ec_state_empty(row.our_vat_state) || ec_state_check(row.our_vat_state, 1, 0);
}

// Changes the caller's row directly and returns true only on F9 with valid states; after false the
// row must not be saved.
bool edit_warehouse(stkwhe_rec& row) {
  const bool state_file = UsingDA0370();
  fkeys(state_file ? join_msgs("1", "2", "9") : fmsg("ec_msgf1_f9", 0), 0);
  int start = ssd_state_field;
  for (;;) {
    ec_input_keys(state_file ? std::vector<int>{fkey::abandon, fkey::lookup, fkey::accept}
                             : std::vector<int>{fkey::abandon, fkey::accept});
    WRecordSourceLocation("GETFIELD", "ec_warehouse_details", __LINE__);
    getfield(warehouse_form, start, 1, "EC_our_ssd_state", row.our_ssd_state, "S3", "EC_our_vat_state",
             row.our_vat_state, "S3", 0);
    const int key = *Getfnkey();
    // Kept so that after a look-up or a refused F9 the input reopens at the field the user was in.
    start = *Getfieldnum();
    if (key == fkey::abandon) return false;
    if (key == fkey::lookup) {
      // The two fields have different look-ups: the VAT state is picked from the states, the
      // statistical state from the countries.
      if (start == vat_state_field)
        ec_state_browse(row.our_vat_state, -1);
      else
        ec_country_browse(row.our_ssd_state, -1);
    } else if (key == fkey::accept && states_valid(row)) {
      return true;
    }
    *Getfnkey() = fkey::none;
  }
}

}  // namespace

int ec_warehouse_details(const char* warehouse, int display_flag) {
  if (!ec_in_use()) return 0;
  EcScreen screen(warehouse_form, 0);
  stkwhe_rec row{};
  const bool stored = ec_wh_read(warehouse, &row) != 0;
  // Stops before the form is filled, so that a row that could not be read is neither shown as
  // blank nor saved as new.
  if (!stored && ec_row_unreadable(warehouse)) return 0;
  // The key is the warehouse in 2 characters, so "1" becomes "1" and a space.
  if (!stored) std::snprintf(row.warehouse, sizeof row.warehouse, "%-2.2s", warehouse ? warehouse : "");
  putfield(warehouse_form, "EC_our_ssd_state", row.our_ssd_state, "EC_our_vat_state", row.our_vat_state, 0);
  // A warehouse without a row is displayed too, with both states empty, and nothing is written.
  if (display_flag) {
    ec_legend(warehouse_form, "");
    WRecordSourceLocation("GETKEY", "ec_warehouse_details", __LINE__);
    getkey(1);
    return -1;
  }
  if (!edit_warehouse(row)) return 0;
  // Only a warning, given after the edit has been accepted: the row is saved with the differing
  // states all the same.
  if (!UsingDA0370() && !ec_same_state(row.our_ssd_state, row.our_vat_state)) fpopmsg("intrastat_state_diff", 0);
  // Marked at each save whatever the VAT state holds, so that a state left empty on purpose is
  // marked as well.
  ec_set(row.vat_state_set, "1");
  return ec_row_save(ec_kind::warehouse, &row, stored, -1, 0);
}
