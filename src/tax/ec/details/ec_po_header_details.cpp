// The EC trade details of a purchase order: our VAT state for it.
#include "src/tax/ec/details/ec_po_header_details.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/ec/details/ec_head_details.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_screen.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"

namespace {

constexpr const char* po_form = "ec_po_order_header";

// The registration is worked out from the state each time and is not a field of the row, so it is
// shown but cannot be typed.
void show_state(const poheade_rec& row) {
  putfield(po_form, "EC_our_state", row.our_state, "EC_vat_regno", vat_reg_for_state(row.our_state), 0);
}

// Returns true only after F9 with a state that ec_our_state_valid accepts. The caller's row is
// changed while typing, so on false it must not be saved.
bool edit_po_header(poheade_rec& row) {
  const bool state_file = UsingDA0370();
  fkeys(state_file ? join_msgs("1", "2", "9") : fmsg("ec_msgf1_f9", 0), 0);
  for (;;) {
    // Shown again on each round, so that the registration follows a state just typed or picked in
    // the look-up.
    show_state(row);
    ec_input_keys(state_file ? std::vector<int>{fkey::abandon, fkey::lookup, fkey::accept}
                             : std::vector<int>{fkey::abandon, fkey::accept});
    WRecordSourceLocation("GETFIELD", "ec_po_header_details", __LINE__);
    getfield(po_form, 1, 1, "EC_our_state", row.our_state, "S3", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) return false;
    if (key == fkey::lookup)
      ec_state_browse(row.our_state, -1);
    else if (key == fkey::accept && ec_our_state_valid(row.our_state))
      return true;
    *Getfnkey() = fkey::none;
  }
}

}  // namespace

int ec_po_header_details(const char* po_number, int mode) {
  if (!ec_in_use()) return 0;
  // The form is opened only when something will be shown; mode 1 must work without touching the
  // screen.
  std::optional<EcScreen> screen;
  if (mode != 1) screen.emplace(po_form, 2);
  poheade_rec row{};
  const bool stored = ec_po_header_read(po_number, &row) != 0;
  if (!stored && ec_row_unreadable(po_number)) return 0;
  if (!stored) {
    // The number is padded to 10 characters to form the key, and the new row starts with our own
    // state.
    std::snprintf(row.po_number, sizeof row.po_number, "%-10.10s", po_number ? po_number : "");
    ec_set(row.our_state, ec_state());
  }
  // A stored row is left as it is, so repeated silent calls do not undo an edited state. The
  // answer is -1 whatever the save returned.
  if (mode == 1) {
    if (!stored) ec_row_save(ec_kind::po_header, &row, false, -1, 0);
    return -1;
  }
  if (mode == 2) {
    show_state(row);
    ec_legend(po_form, "");
    WRecordSourceLocation("GETKEY", "ec_po_header_details", __LINE__);
    getkey(1);
    return -1;
  }
  if (!edit_po_header(row)) return 0;
  // A state accepted while empty is replaced by our own, so that the row is not saved without one.
  if (ec_state_empty(row.our_state)) ec_set(row.our_state, ec_state());
  return ec_row_save(ec_kind::po_header, &row, stored, -1, 0);
}
