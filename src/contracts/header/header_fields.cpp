// The fields of the contract header form.
#include "src/contracts/header/header_fields.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/contract_browses.h"
#include "src/contracts/browses/reference_browses.h"
#include "src/contracts/header/customer_windows.h"
#include "src/contracts/periods/period_unit_pick.h"
#include "src/contracts/periods/period_units.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/usage/usage_browses.h"
#include "src/pricing/currency/currency_codes.h"

namespace {

// The names of the fields bound last, by number from 1.
std::vector<std::string>& bound_names() {
  // One list serves the whole program, so it describes the latest Binder only.
  static std::vector<std::string> names;
  return names;
}

// Numbers the fields as they are added and records their names in step, so that a field number
// leads back to its name.
class Binder {
 public:
  // Entry 0 is a blank filler, which puts the name of field 1 at index 1.
  explicit Binder(int enquiry) : enquiry_(enquiry) { bound_names().assign(1, ""); }
  void add(const char* field, char* buffer, const char* format, bool display_only = false) {
    // Enquiry makes a field display-only whatever its own flag says.
    const int kind = enquiry_ || display_only ? bindkind::display : bindkind::input;
    AccessScreen(kind, nullptr, nullptr, ++count_, field, 0, buffer, format, 0, 0);
    bound_names().push_back(field);
  }
  int count() const { return count_; }

 private:
  int enquiry_;
  int count_ = 0;
};

// The narrative type of a status reason by status, empty for another status.
const char* reason_type(const char* status) {
  // An empty answer tells contract_header_lookup that there is no list to offer until the status
  // is filled in.
  switch (status[0]) {
    case 'A': return "046";
    case 'S': return "029";
    case 'T': return "035";
    default: return "";
  }
}

// The unit pick list from the period's unit; a chosen unit's code into the
// unit and its text into the unit text.
void header_fields_pick_unit(char* unit_text, char* unit, int unlimited) {
  // The pick works on a copy, so leaving the list without a choice keeps the period's unit and
  // text as they were. The 4 bytes are 3 characters and a terminator.
  char code[4];
  std::snprintf(code, sizeof code, "%.3s", unit);
  if (!PeriodUnitPick(code, unlimited)) return;
  std::snprintf(unit, 4, "%s", code);
  // The unit text is bound as "S78", so its buffer takes 78 characters and a terminator.
  std::snprintf(unit_text, 79, "%s", PeriodUnitText(code));
}

}  // namespace

const char* contract_header_field_name(int field_no) {
  const auto& names = bound_names();
  // Covers 0 and numbers past the end. With three fields bound the list has four entries, so 1 to
  // 3 give a name and 4 gives an empty text.
  return field_no > 0 && field_no < static_cast<int>(names.size()) ? names[field_no].c_str() : "";
}

void contract_header_summary(const char* form, const rbconth_rec* header) {
  // The screen is given the addresses of these buffers, so the copy is static and outlives the
  // call. The caller's header stays unchanged, and each call overwrites the copy.
  static rbconth_rec shown;
  shown = *header;
  int n = 0;
  const auto show = [&](const char* field, char* buffer, const char* format) {
    // Binds directly and not through Binder, so the names recorded for the entry fields are left
    // alone.
    AccessScreen(bindkind::display, nullptr, nullptr, ++n, field, 0, buffer, format, 0, 0);
  };
  show("contract_number", shown.contract, "S15");
  show("customer", shown.customer, "S8");
  show("currency", shown.currency, "S3");
  show("contract_status", shown.contract_status, "U1");
  show("status_reason", shown.status_reason, "S10");
  show("renewal_status", shown.renewal_status, "U1");
  newput(n);
  customer_block_show(form, "customer", shown.customer);
  customer_block_show(form, "bill_to", shown.default_bill_to);
}

// The order of the add calls sets the field numbers. Some fields are left out by state, so a
// field's number can vary, and other code should find it by name.
int contract_header_bind(const char* form, int new_contract, rbconth_rec* header, contract_header_texts* texts,
                         contract_header_dates* dates, const char* entry_status, int has_actuals, int display,
                         int enquiry) {
  // The summary numbers its fields from 1 as well, so it is shown before the entry fields are
  // bound.
  if (display) contract_header_summary(form, header);
  Binder b(enquiry);
  // The start date is frozen once the contract has actual charges.
  b.add("effective_from", dates->effective_from, "D8", has_actuals != 0);
  // An existing contract keeps its customer, but one stored with a blank customer can still be
  // given one.
  b.add("customer", header->customer, "S8", !new_contract && !blank_text(header->customer, 8));
  b.add("description", header->description, "S40");
  b.add("customer_ref", header->customer_ref, "S30");
  b.add("default_bill_to", header->default_bill_to, "S8");
  b.add("effective_to", dates->effective_to, "D8");
  // Figures and dates are bound as texts. They reach the header only when contract_header_validate
  // reads them.
  b.add("maximum_usage", texts->maximum_usage, "N20.");
  b.add("maximum_usage_type", header->maximum_usage_type, "S10");
  b.add("maximum_usage_ind", header->maximum_usage_ind, "U1");
  b.add("contract_type", header->contract_type, "U1");
  b.add("contact_name", header->contact_name, "S32");
  b.add("contact_tel", header->contact_tel, "S32");
  b.add("contact_fax", header->contact_fax, "S32");
  b.add("cancellation_date", dates->cancellation_date, "D8");
  b.add("last_renewal_date", dates->last_renewal_date, "D8");
  b.add("renewal_method", header->renewal_method, "U1");
  b.add("renewal_term", texts->renewal_term, CountInputFormat());
  b.add("renewal_term_mess", texts->renewal_term_unit, "S78");
  b.add("renewal_notice", texts->renewal_notice, CountInputFormat());
  b.add("renewal_notice_mess", texts->renewal_notice_unit, "S78");
  // Without these fields getfieldno finds no "contract_status", and status_check then passes the
  // header. A null entry status counts as not terminated.
  if (!entry_status || entry_status[0] != 'T') {
    b.add("contract_status", header->contract_status, "U1");
    b.add("status_reason", header->status_reason, "S10");
  }
  b.add("signature_date", dates->signature_date, "D8");
  b.add("estimates_allowed", header->estimates_allowed, "Y1");
  b.add("department", header->department, "S10");
  b.add("analysis_code1", header->analysis_code[0], "S10");
  b.add("analysis_code2", header->analysis_code[1], "S10");
  b.add("analysis_code3", header->analysis_code[2], "S10");
  b.add("discount_percent", texts->discount_percent, PercentInputFormat());
  b.add("territory", header->territory, "S10");
  b.add("district", header->district, "S10");
  b.add("administrator", header->administrator, "S10");
  b.add("price_up_allowed", header->price_up_allowed, "Y1");
  b.add("gl_rule_code", header->gl_rule_code, "S10");
  // The confirmation in the header program binds with new_contract set and enquiry on, so there
  // the currency is shown for existing contracts too.
  if (new_contract) b.add("currency", header->currency, "S3");
  b.add("purchase_order", header->purchase_order, "S10");
  b.add("po_date", dates->po_date, "D8");
  b.add("effective_term", texts->effective_term, CountInputFormat());
  b.add("effective_unit_mess", texts->effective_term_unit, "S78");
  b.add("letter_code", header->letter_code, "S10");
  return b.count();
}

// Finds the current field by the name recorded at the last bind, and puts the choice straight into
// the header or its texts. The caller binds again afterwards, which shows the new values.
int contract_header_lookup(const char* form, rbconth_rec* header, contract_header_texts* texts) {
  const std::string field = contract_header_field_name(*Getfieldnum());
  if (field == "customer") {
    // The browse is held to the contract's currency only when that currency is filled in and
    // exists. Otherwise a mistyped code would limit the list.
    const bool restricted = !blank_text(header->currency, 3) && currency_exists(header->currency);
    // A chosen customer changes the name and address blocks, so the summary is shown again.
    if (contract_customer_browse(header->customer, -1, 0, !restricted, header->currency))
      contract_header_summary(form, header);
  } else if (field == "default_bill_to") {
    const char* currency = CustomerCurrency(header->customer, 0);
    // The bill-to must share the customer's currency, as parties_check demands, but that limit can
    // apply only when the customer can be read.
    const bool readable = !blank_text(header->customer, 8) && *CustomerName(header->customer, 0);
    contract_customer_browse(header->default_bill_to, -1, 0, !readable, currency);
  } else if (field == "effective_unit_mess") {
    header_fields_pick_unit(texts->effective_term_unit, header->effective_term.unit, -1);
  } else if (field == "renewal_term_mess") {
    header_fields_pick_unit(texts->renewal_term_unit, header->renewal_term.unit, -1);
  } else if (field == "renewal_notice_mess") {
    // The notice passes 0 where both terms pass -1, so the unlimited choice is not asked for here.
    header_fields_pick_unit(texts->renewal_notice_unit, header->renewal_notice.unit, 0);
  } else if (field == "status_reason") {
    const char* type = reason_type(header->contract_status);
    // The list depends on the status, so without a valid one the cursor is sent to that field.
    if (!*type) return getfieldno("contract_status", 0);
    contract_narrative_pick(type, header->status_reason);
  } else if (field == "gl_rule_code") {
    gl_rule_browse(header->gl_rule_code, nullptr);
  } else if (field == "department" || field == "territory" || field == "district" || field == "administrator") {
    // The last value of each chain needs no test, because this branch admits only four fields and
    // the remaining one is the administrator.
    const char* type = field == "department" ? "025" : field == "territory" ? "027" : field == "district" ? "034"
                                                                                                        : "026";
    char* code = field == "department" ? header->department
                 : field == "territory" ? header->territory
                 : field == "district"  ? header->district
                                        : header->administrator;
    contract_narrative_pick(type, code);
  } else if (field == "maximum_usage_type") {
    usage_type_browse(header->maximum_usage_type);
  } else if (field == "currency") {
    contract_currency_pick(header->currency);
  } else if (field == "letter_code") {
    letter_code_browse(header->letter_code, nullptr);
  } else {
    fpopmsg("no_browse", 0);
  }
  return 0;
}
