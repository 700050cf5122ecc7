// The EC trade details of a customer or supplier: display, edit, deletion
// and the checks of the VAT registration.
#include "src/tax/ec/details/ec_party_details.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_screen.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"
#include "src/common/upper_calls.h"

namespace {

constexpr const char* party_form = "ec_trade_cust_supp";

// Field numbers of a customer's input; a supplier's start at the state.
enum PartyField { vat_reg_state_field = 1, vat_reg_field, state_field };

// A supplier has no registration, so those fields and their label are blanked, and the state is
// labelled as the despatch state instead of the arrival state.
void show_party(const slcuste_rec& row, bool customer) {
  putfield(party_form, "registration_msg", customer ? fmsg("reg_:", 0) : "", "state_msg",
           fmsg(customer ? "arrival_state_:" : "despatch_state_:", 0), "EC_vatreg", customer ? row.vat_reg : "",
           "EC_vatreg_state", customer ? row.vat_reg_state : "", "EC_state", row.party_state, "EC_deliv_terms",
           row.deliv_terms, "EC_nat_of_tranac", row.nat_of_tranac, "EC_mode_of_transp", row.mode_of_transp, 0);
}

enum class EditEnd { abandoned, saved, deleted };

// Edits the row in place until a key ends the input, and only reports how it ended; saving and
// deleting are left to ec_cust_supp_details. After F1 the row may hold typed changes, which the
// caller must drop.
EditEnd edit_party(slcuste_rec& row, bool customer) {
  const bool state_file = UsingDA0370();
  fkeys(state_file ? join_msgs("1", "2", "5", "9") : join_msgs("1", "5", "9"), 0);
  // The start field is kept in the customer's numbering throughout, which is also the numbering
  // ec_cust_supp_valid answers in.
  const int first = customer ? vat_reg_state_field : state_field;
  int start = first;
  for (;;) {
    ec_input_keys(state_file ? std::vector<int>{fkey::abandon, fkey::lookup, fkey::f5, fkey::accept}
                             : std::vector<int>{fkey::abandon, fkey::f5, fkey::accept});
    WRecordSourceLocation("GETFIELD", "ec_cust_supp_details", __LINE__);
    // Numbering the fields as a customer's keeps one numbering for both.
    if (customer)
      getfield(party_form, start, 1, "EC_vatreg_state", row.vat_reg_state, "S3", "EC_vatreg", row.vat_reg, "S15",
               "EC_state", row.party_state, "S3", "EC_deliv_terms", row.deliv_terms, "S3", "EC_nat_of_tranac",
               row.nat_of_tranac, "S2", "EC_mode_of_transp", row.mode_of_transp, "S1", 0);
    else
      getfield(party_form, start - state_field + 1, 1, "EC_state", row.party_state, "S3", "EC_deliv_terms",
               row.deliv_terms, "S3", "EC_nat_of_tranac", row.nat_of_tranac, "S2", "EC_mode_of_transp",
               row.mode_of_transp, "S1", 0);
    const int key = *Getfnkey();
    // Turns the form's field number into the customer's numbering. For a supplier first is 3, so
    // field 2 of the input becomes 2 + 3 - 1 = 4, and the next getfield turns it back with 4 - 3 +
    // 1 = 2. For a customer first is 1 and nothing changes.
    start = *Getfieldnum() + first - 1;
    // Leaving and deleting come before the checks, so a faulty row can still be abandoned or
    // deleted.
    if (key == fkey::abandon) return EditEnd::abandoned;
    if (key == fkey::f5) return EditEnd::deleted;
    if (key == fkey::lookup) {
      if (start == vat_reg_state_field) {
        // Choosing another VAT state also replaces the registration by the one vat_reg_for_state
        // gives for it, so that the two stay a pair. A look-up that returns 0 leaves the
        // registration alone.
        if (ec_state_browse(row.vat_reg_state, -1)) ec_set(row.vat_reg, vat_reg_for_state(row.vat_reg_state));
      } else if (start == state_field) {
        ec_country_browse(row.party_state, -1);
      }
      *Getfnkey() = fkey::none;
      continue;
    }
    // A refused row goes round again, and start now names the faulty field, where the input
    // reopens.
    if (key == fkey::accept && ec_cust_supp_valid(&row, customer ? 0 : 1, &start)) return EditEnd::saved;
  }
}

}  // namespace

int ec_cust_supp_valid(const slcuste_rec* row, int supplier, int* start_field) {
  const bool state_file = UsingDA0370();
  int result = -1;
  // The VAT checks depend on the last key as well as on the row: unless it was F9, a customer's
  // row gets only the check of the statistical state at the end.
  if (!supplier && *Getfnkey() == fkey::accept) {
    // An unknown state ends the checks at once, since those that follow compare the number with
    // that state.
    if (state_file && !ec_state_empty(row->vat_reg_state) && !ec_state_check(row->vat_reg_state, 1, 0)) {
      *start_field = vat_reg_state_field;
      return 0;
    }
    const bool no_state = ec_state_empty(row->vat_reg_state), no_number = ec_text(row->vat_reg).empty();
    if (ec_vat_state_non_ec(row->vat_reg_state) && !no_number) {
      fpopmsg("ec_not_vatreg_nonec", 0);
      *start_field = vat_reg_field;
      result = 0;
    }
    // An EC state and its number must be given together. With a state and no number, no_state is
    // false and no_number true, so the input restarts at the number, the missing one of the two.
    if (ec_vat_state_is_ec(row->vat_reg_state) && no_state != no_number) {
      fpopmsg("ec_both_vatreg_flds", 0);
      *start_field = no_state ? vat_reg_state_field : vat_reg_field;
      result = 0;
    } else if (!state_file && !no_state && !ec_same_state(row->vat_reg_state, row->party_state)) {
      // Only a warning: the result is untouched, so differing states can still be saved.
      fpopmsg("arrival_state_diff", 0);
    }
  }
  // Applies to suppliers too, and whatever the last key was. It is skipped after an earlier fault,
  // so that the user sees one fault at a time and the start field already set is not overwritten.
  if (state_file && result && !ec_state_empty(row->party_state) && !ec_country_check(row->party_state, 1)) {
    *start_field = state_field;
    result = 0;
  }
  return result;
}

int ec_cust_supp_details(const char* account, int supplier, int mode, const char* company) {
  if (!ec_in_use()) return 0;
  EcScreen screen(party_form, 2);
  const int kind = supplier ? ec_kind::supplier : ec_kind::customer;
  TableHandle table;
  if (supplier) {
    int handle = -1;
    CompanyAOpen(company ? company : "", nullptr, "plsuppe.m", 1, &handle, 1, 0);
    table = TableHandle(handle);
  } else {
    table = TableHandle(FileHandle(slcuste_file, 2), false);
  }
  slcuste_rec row{};
  const bool stored = ec_kind_read(kind, account, &row, table.handle(), 1) != 0;
  // A failed read must not pass for a missing row: the edit would start from blanks and save them
  // as a new row.
  if (!stored && ec_row_unreadable(account)) return 0;
  // A new row needs its key before it can be saved: the account padded to 8 characters, so "AB12"
  // gets four spaces.
  if (!stored) std::snprintf(row.account, sizeof row.account, "%-8.8s", account ? account : "");
  show_party(row, !supplier);
  if (mode != 0) {
    ec_legend(party_form, "");
    WRecordSourceLocation("GETKEY", "ec_cust_supp_details", __LINE__);
    getkey(1);
    return -1;
  }
  // The row is a local copy, so abandoning needs no undoing. The stored flag tells the save
  // whether the row was already in the table.
  switch (edit_party(row, !supplier)) {
    case EditEnd::saved:
      return ec_row_save(kind, &row, stored, table.handle(), 1);
    case EditEnd::deleted:
      // No transaction is open here: a deletion that failed (a row another
      // user holds, a table that fails) is told, not left to the run's log.
      if (stored && AConfDel(table.handle(), 0, nullptr) &&
          !ec_extension_delete(row.account, kind, table.handle(), supplier ? 1 : 0, company) &&
          !dbstatus::no_row(*Geterrcode()))
        fpopmsg("ec_row_not_deleted", trimmed_right(row.account).c_str(),
                dbi_error_text(), 0);
      // The answer is 0 whether the row was deleted, kept or never stored; a caller cannot tell a
      // deletion from F1 by it.
      return 0;
    case EditEnd::abandoned:
      return 0;
  }
  return 0;
}

namespace {
// F5 of the customer look-up shows a customer's EC details through this.
[[maybe_unused]] const bool ec_party_details_registered =
    common_upper_calls().ec_party_details.provide(ec_cust_supp_details);
}  // namespace
