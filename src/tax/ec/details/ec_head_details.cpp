// The EC trade details of a document header: defaults, checks and the form.
#include "src/tax/ec/details/ec_head_details.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_screen.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"

namespace {

constexpr const char* head_form = "ec_transaction_head";

// The numbers are the positions, from 1, of the fields in edit_head's getfield calls, so the order
// here and there must agree. An invoice leaves out only the last field, which keeps the other
// three numbers the same.
enum HeadField { our_vat_state_field = 1, client_vat_state_field, client_regno_field, client_ssd_state_field };

const char* ssd_label(int kind, int despatch_flag) {
  if (kind == ec_kind::invoice_header) return "";
  return fmsg(despatch_flag ? "despatch_state_:" : "arrival_state_:", 0);
}

// The registration number beside our VAT state is looked up from that state for display and is no
// field of the row.
void show_head(const opheade_rec& row, int kind, int despatch_flag) {
  const bool invoice = kind == ec_kind::invoice_header;
  putfield(head_form, "EC_our_vat_state", row.our_vat_state, "EC_vat_regno", vat_reg_for_state(row.our_vat_state),
           "EC_client_vat_state", row.client_vat_state, "EC_client_regno", row.client_vat_reg,
           "EC_client_ssd_state", invoice ? "" : row.client_ssd_state, "client_ssd_msg",
           ssd_label(kind, despatch_flag), 0);
}

// F2 with the state file: the look-up of the field the cursor is in.
void head_lookup(opheade_rec& row, int field) {
  if (field == client_vat_state_field) {
    if (ec_state_browse(row.client_vat_state, -1)) ec_set(row.client_vat_reg, vat_reg_for_state(row.client_vat_state));
  } else if (field == our_vat_state_field) {
    ec_state_browse(row.our_vat_state, -1);
  } else if (field == client_ssd_state_field) {
    ec_country_browse(row.client_ssd_state, -1);
  }
}

// Mode 0: the fields until F1, or F9 with the checks passed; -1 after F9.
int edit_head(opheade_rec& row, int kind, const char* defaults_customer, int despatch_flag) {
  const bool state_file = UsingDA0370();
  putfield(head_form, "client_ssd_msg", ssd_label(kind, despatch_flag), 0);
  fkeys(state_file ? join_msgs("1", "2", "9") : fmsg("ec_msgf1_f9", 0), 0);
  int start = our_vat_state_field;
  for (;;) {
    // Drawn again on each pass, because our VAT state may have been changed in the last one and
    // the number shown belongs to it.
    putfield(head_form, "EC_vat_regno", vat_reg_for_state(row.our_vat_state), 0);
    // F2 is let through only with the state file, on which the look-ups depend.
    ec_input_keys(state_file ? std::vector<int>{fkey::abandon, fkey::lookup, fkey::accept}
                             : std::vector<int>{fkey::abandon, fkey::accept});
    WRecordSourceLocation("GETFIELD", "ec_transaction_head_details", __LINE__);
    if (kind == ec_kind::invoice_header)
      getfield(head_form, start, 1, "EC_our_vat_state", row.our_vat_state, "S3", "EC_client_vat_state",
               row.client_vat_state, "S3", "EC_client_regno", row.client_vat_reg, "S15", 0);
    else
      getfield(head_form, start, 1, "EC_our_vat_state", row.our_vat_state, "S3", "EC_client_vat_state",
               row.client_vat_state, "S3", "EC_client_regno", row.client_vat_reg, "S15", "EC_client_ssd_state",
               row.client_ssd_state, "S3", 0);
    const int key = *Getfnkey();
    // The field the cursor was in tells head_lookup what to look up and is where the next pass
    // starts, so a look-up or a stray key does not send the user back to the first field.
    start = *Getfieldnum();
    if (key == fkey::abandon) return 0;
    if (key == fkey::lookup) {
      head_lookup(row, start);
      *Getfnkey() = fkey::none;
      continue;
    }
    if (key != fkey::accept) continue;
    // The offer comes before the checks so that the values it fills in are checked too. It waits
    // for a key of its own, so F9 is set again afterwards: ec_head_valid passes a row unchecked
    // under any other key.
    if (kind == ec_kind::order_header) {
      ec_head_defaults_offer(&row, defaults_customer);
      *Getfnkey() = fkey::accept;
    }
    // A failed check has moved start to the field at fault, and the loop enters the form again
    // there.
    if (ec_head_valid(&row, kind, despatch_flag, &start)) return -1;
  }
}

}  // namespace

// The customer's fields are emptied first, so a party without an EC row leaves only our own state
// set. Any kind but the two customer kinds reads the party as a supplier.
void ec_head_defaults(opheade_rec* row, const char* party, int kind, const char* company) {
  ec_set(row->our_vat_state, ec_state());
  ec_set(row->client_vat_state, "");
  ec_set(row->client_vat_reg, "");
  ec_set(row->client_ssd_state, "");
  const bool customer = kind == ec_kind::order_header || kind == ec_kind::invoice_header;
  slcuste_rec party_row{};
  if (!ec_cust_supp_read(party, &party_row, customer ? 0 : 1, company)) return;
  ec_set(row->client_vat_state, ec_text(party_row.vat_reg_state));
  ec_set(row->client_vat_reg, ec_text(party_row.vat_reg));
  if (kind != ec_kind::invoice_header) ec_set(row->client_ssd_state, ec_text(party_row.party_state));
}

// Returns without asking when both states are the same, when either is outside the EC, when the
// row already has a VAT state or a number, or when the customer has no VAT state to offer. State
// and number are taken together, as ec_head_valid refuses one without the other.
void ec_head_defaults_offer(opheade_rec* row, const char* defaults_customer) {
  if (ec_same_state(row->our_vat_state, row->client_ssd_state)) return;
  if (!ec_vat_state_is_ec(row->our_vat_state) || !ec_ssd_state_is_ec(row->client_ssd_state)) return;
  if (!ec_state_empty(row->client_vat_state) || !ec_text(row->client_vat_reg).empty()) return;
  slcuste_rec customer{};
  if (!ec_cust_supp_read(defaults_customer, &customer, 0, "") || ec_state_empty(customer.vat_reg_state)) return;
  const std::string title = fmsg("ec_defaults", 0);
  const std::string offered = ec_text(customer.vat_reg_state) + " " + ec_text(customer.vat_reg);
  allowkey(fkey::abandon, fkey::accept, 0);
  WRecordSourceLocation("GETKEY", "ec_head_defaults_offer", __LINE__);
  poplist(title.c_str(), offered.c_str(), nullptr);
  if (*Getgotkey() != fkey::accept) return;
  ec_set(row->client_vat_state, ec_text(customer.vat_reg_state));
  ec_set(row->client_vat_reg, ec_text(customer.vat_reg));
}

// An empty state is judged as our own, which ec_transaction_head_details fills in before saving.
int ec_our_state_valid(const char* state) {
  if (UsingDA0370()) {
    if (!ec_state_empty(state) && !ec_state_check(state, 1, 1)) return 0;
  } else if (ec_same_state(state, ec_nonec_state())) {
    return -1;
  }
  // Only the first three characters count, the width of the entry field.
  const std::string code = ec_state_empty(state) ? ec_state() : std::string(state).substr(0, 3);
  if (vat_reg_for_state(code.c_str())[0] != '\0') return -1;
  fpopmsg("no_reg_no", code.c_str(), 0);
  return 0;
}

int ec_head_valid(opheade_rec* row, int kind, int despatch_flag, int* start_field) {
  if (*Getfnkey() != fkey::accept) return -1;
  const bool state_file = UsingDA0370();
  const bool invoice = kind == ec_kind::invoice_header;
  if (!ec_our_state_valid(row->our_vat_state)) {
    *start_field = our_vat_state_field;
    return 0;
  }
  // An empty state passes, and an invoice is not checked because its form has no such field.
  if (state_file && !invoice && !ec_state_empty(row->client_ssd_state) && !ec_country_check(row->client_ssd_state, 1)) {
    *start_field = client_ssd_state_field;
    return 0;
  }
  if (state_file && !ec_state_empty(row->client_vat_state) && !ec_state_check(row->client_vat_state, 1, 0)) {
    *start_field = client_vat_state_field;
    return 0;
  }
  // The next refusal is kept in result instead of returned at once, so the checks after it still
  // run and may show their own message.
  int result = -1;
  const bool no_state = ec_state_empty(row->client_vat_state), no_number = ec_text(row->client_vat_reg).empty();
  if (ec_vat_state_non_ec(row->client_vat_state) && !no_number) {
    fpopmsg("ec_not_vatreg_nonec", 0);
    *start_field = client_regno_field;
    result = 0;
  }
  // True when exactly one of the two is filled. A state without a number gives false != true and
  // restarts at the number; a number without a state restarts at the state.
  if (ec_vat_state_is_ec(row->client_vat_state) && no_state != no_number) {
    fpopmsg("ec_both_vatreg_flds", 0);
    *start_field = no_state ? client_vat_state_field : client_regno_field;
    return 0;
  }
  // Only a notice: result is left as it was, so differing states do not stop the save.
  if (!state_file && !invoice && !no_state && !ec_same_state(row->client_vat_state, row->client_ssd_state))
    fpopmsg(despatch_flag ? "despatch_state_diff" : "arrival_state_diff", 0);
  return result;
}

int ec_transaction_head_details(const char* header_key, const char* party, const char* defaults_customer, int kind,
                                int mode, int handle, int handle_given, const char* company, int despatch_flag) {
  if (!ec_in_use()) return 0;
  std::optional<EcScreen> screen;
  // Mode 1 works silently, so the form is opened only for the modes that show it.
  if (mode != 1) screen.emplace(head_form, 2);
  // There are two tables, so every kind but the invoice uses the order table. The labels and
  // defaults below still go by the kind as given, which is how a supplier's document gets supplier
  // defaults.
  const int table_kind = kind == ec_kind::invoice_header ? kind : ec_kind::order_header;
  const int table = handle_given ? handle : FileHandle(ec_kind_entry(table_kind)->file, 2);
  opheade_rec row{};
  const bool stored = ec_head_read(header_key, &row, table_kind, table, 1) != 0;
  // A row that cannot be read is neither shown as the defaults nor saved
  // new over the stored one.
  if (!stored && mode != 1 && ec_row_unreadable(header_key)) return 0;
  // Must come before the defaults are filled in, or they would pass for values the row held before
  // the change.
  if (table_kind == ec_kind::order_header) AuditHeaderBefore(0, audit_kind_ec_header, &row);
  if (!stored) {
    char key[16];
    // The key is padded or cut to exactly ten characters: "12345" gets five trailing blanks, and a
    // null key becomes ten blanks.
    std::snprintf(key, sizeof key, "%-10.10s", header_key ? header_key : "");
    ec_set(row.doc_key, key);
    ec_head_defaults(&row, party, kind, company);
  }
  // Defaults shown for a missing row are not written; the row is dropped after the key press.
  if (mode == 2) {
    show_head(row, kind, despatch_flag);
    ec_legend(head_form, "");
    WRecordSourceLocation("GETKEY", "ec_transaction_head_details", __LINE__);
    getkey(1);
    return -1;
  }
  if (mode == 1) {
    if (!stored) ec_head_write(&row, "W", table_kind, table, 1);
    return -1;
  }
  show_head(row, kind, despatch_flag);
  // The edits were made in the local row, so leaving here on F1 discards them and the table stays
  // as it was.
  if (!edit_head(row, kind, defaults_customer, despatch_flag)) return 0;
  // The checks let an empty state through as our own, so the actual code is put in before the row
  // is stored.
  if (ec_state_empty(row.our_vat_state)) ec_set(row.our_vat_state, ec_state());
  ec_head_write(&row, stored ? "R" : "W", table_kind, table, 1);
  return -1;
}
