// The codes part of an order's header details: fields bound in their order,
// look-ups, the checks of F9 and what F9 stores.
#include "src/orderentry/header/order_header_codes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/charges/rules/rule_cache.h"
#include "src/stock/browses/warehouse_browse.h"
#include "src/common/general_text.h"
#include "src/common/screens/main_form.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/header/header_warehouse.h"
#include "src/orderentry/header/order_code_checks.h"
#include "src/orderentry/header/order_header_details.h"
#include "src/orderentry/header/order_header_payment.h"
#include "src/orderentry/header/order_header_prompts.h"
#include "src/orderentry/header/order_header_transport.h"
#include "src/orderentry/header/order_legal_paper.h"
#include "src/orderentry/shipping/ship_header_copy.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/prices/price_list_headers.h"
#include "src/pricing/prices/price_tables.h"
#include "src/stock/rows/warehouse_table.h"
#include "src/stock/shipping/ship_details.h"
#include "src/pricing/settlement/settlement.h"
#include "src/tax/australian/australian_tax_header.h"
#include "src/tax/intphase.h"
#include "src/tax/registers/tax_registers.h"

namespace {

// Runs the codes part of the order header as a loop: bind the fields, read them, act on the key,
// until F9 passes every step or the form is abandoned. Most fields write straight into the header
// and its extension, while a few texts wait in code_texts until they are accepted. Which fields
// are bound depends on mode, status, settings and features, so code_fields numbers them as they
// come and the other methods find them by name. After the checks come storing, payment, transport
// plan, legal-paper lines and the partial-release question; a refusal in any of them reopens the
// form.
constexpr const char* kOrderHeaderCodesForm = "header_details";

bool order_header_codes_key_is(const char* name, const char* wanted) {
  const char* value = SysKeyValue(name, "10");
  // A key without a value counts as no match, and the comparison is case-sensitive: "yes" does not
  // match "YES".
  return value && std::strcmp(value, wanted) == 0;
}

bool settlement_on() { return order_header_codes_key_is("OPSMTDISC", "YES"); }
// Settlement terms by category (the settlement form) rather than rate and days.
bool settlement_by_category() { return settlement_on() && intphase_check() != 0; }

// The fields bound in entry order, by name.
class code_fields {
 public:
  void add(const char* name, char* buffer, const char* format) {
    // A field the form lacks takes no number, and the fields after it move up.
    if (!field_exists(kOrderHeaderCodesForm, name)) return;
    names_.emplace_back(name);
    // The name is stored just before, so the size is the field's number, starting at 1. The buffer
    // is bound by address and must live until the form has been read.
    AccessScreen(bindkind::input, nullptr, nullptr, static_cast<int>(names_.size()), name, 0, buffer, format, 0, 0);
  }
  // The shipping section follows the fields bound so far.
  void add_shipping(ship_details* details) {
    // UseShipFields returns the last number it used. Each of its fields gets an empty name, which
    // keeps count() in step with the numbers and lets codes_lookup tell a shipping field: with 20
    // fields bound and a return of 26, six empty names are added.
    const int first = static_cast<int>(names_.size());
    const int last = UseShipFields(details, first);
    for (int n = first; n < last; ++n) names_.emplace_back("");
  }
  // The Australian sales-tax fields follow, their numbers kept.
  void add_australian(ophead_rec* header, int* tax_type, int* sale_type, int* registration) {
    int last = count();
    aus_header_fields(kOrderHeaderCodesForm, header, &last, tax_type, sale_type, registration);
    // These names are added by hand, so the numbering relies on aus_header_fields binding these
    // three fields in this order.
    for (const char* name : {"tax_type", "sale_type", "tax_registration"}) names_.emplace_back(name);
  }
  int count() const { return static_cast<int>(names_.size()); }
  int number_of(const char* name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i) + 1;
    // A field that was not bound falls back to the first one, so a refusal still has a place for
    // the cursor.
    return 1;
  }
  std::string name_at(int number) const {
    // Numbers count from 1 and the vector from 0; a number outside the list gives an empty name.
    return number >= 1 && number <= count() ? names_[number - 1] : std::string();
  }

 private:
  std::vector<std::string> names_;
};

// Texts of the codes that are typed as text and checked on F9.
struct code_texts {
  // The header stores this the other way round: "N" in ack_sent_indicator is shown as n, anything
  // else as y.
  char print_ack[2] = "y";
  char smt_disc[21] = "";
  char smt_days[11] = "";
  char kinds[8] = "";
  ship_details shipping{};
  int aus_tax_type = 0;  // the Australian sales-tax fields' numbers
  int aus_sale_type = 0;
  int aus_registration = 0;
};

// The order of these calls is the order of entry and gives each field its number. The conditions
// here and those of the checks in codes_refusal belong together: a check on a field that is not
// bound would send the operator to field 1.
void bind_codes(order_cycle* c, code_texts* t, code_fields* f) {
  ophead_rec& h = c->order->header;
  ophead_xstruct& ext = c->header_ext;
  f->add("territory", h.territory, "S6");
  f->add("ind_class", h.class_, "S6");
  f->add("grid", h.region, "S6");
  f->add("price_list", h.price_list, "S3");
  if (UsingProject("DA0370")) f->add("vat_register", ext.vat_register, "S3");
  if (c->run->mode->program_mode == 'O' || c->run->mode->program_mode == 'Q') f->add("due_date", h.due_date, "D8");
  // Statuses are compared as characters, so this covers '0' to '5' and also any character that
  // sorts before '0', such as a blank. codes_refusal uses the same test before it checks the
  // answer.
  if (h.status[0] < '6') f->add("print_ack", t->print_ack, "L1");
  if (settlement_by_category()) {
    // By category the terms are one code, and their details are entered on the settlement form;
    // otherwise rate and days are typed here as text.
    f->add("smt_category", h.sett_terms, "S3");
  } else if (settlement_on()) {
    f->add("smt_disc", t->smt_disc, "S20");
    f->add("smt_days", t->smt_days, "S10");
  }
  if (c->settings->consolidated) f->add("consol_flag", h.consol_flag, "U1");
  f->add("tran_code1", h.tran_code1, "S10");
  f->add("tran_code2", h.tran_code2, "S10");
  f->add("tran_code3", h.tran_code3, "S10");
  if (c->settings->warehouse_mode != 0 && c->settings->customer_warehouse) f->add("warehouse", h.warehouse, "S2");
  if (c->run->mode->program_mode == 'Q') f->add("quote", h.quote, "U1");
  f->add("comment_only", h.comment_only, "U1");
  f->add("produce_invs", h.produce_invs, "U1");
  f->add("direct_debit", h.direct_debit, "U1");
  f->add("language", h.language_code, narrative_format("001"));
  f->add("delmeth", h.delmeth_code, narrative_format("002"));
  f->add("carrier", h.carrier_code, narrative_format("003"));
  if (partial_release_on(*c)) f->add("partial_rel_flag", ext.partial_release, "S1");
  if (UsingProject("DA0418")) f->add_australian(&h, &t->aus_tax_type, &t->aus_sale_type, &t->aus_registration);
  f->add_shipping(&t->shipping);
  if (order_type_on()) f->add("order_type", ext.order_type, "S10");
  if (UsingProject("DA0476")) f->add("channel_number", ext.channel_number, "S10");
  if (UsingProject("DA0740") && pick_confirmation(*c)) f->add("calc_date", ext.calc_date, "D8");
  if (transport_planning_on()) f->add("planning_level", ext.planning_level, "S1");
}

// F2 on the field at the number.
void codes_lookup(order_cycle* c, code_texts* t, const code_fields& f, int at) {
  ophead_rec& h = c->order->header;
  const std::string field = f.name_at(at);
  char description[80] = "";
  // An empty name marks a field of the shipping section, which has its own browse by number.
  if (field.empty()) {
    ShipFieldBrowse(&t->shipping, at, 0);
  } else if (field == "price_list") {
    char key[121];
    // The browse starts from the code padded to three places and followed by thirty blanks. The
    // chosen key comes back in the same buffer, its first three characters being the price list.
    std::snprintf(key, sizeof key, "%-3.3s%30s", h.price_list, "");
    if (price_list_pick(FileHandle(oplist_file_no, 1), key, 0)) std::snprintf(h.price_list, 4, "%.3s", key);
  } else if (field == "carrier" || field == "delmeth" || field == "language") {
    const char* type = field == "carrier" ? "003" : field == "delmeth" ? "002" : "001";
    char* code = field == "carrier" ? h.carrier_code : field == "delmeth" ? h.delmeth_code : h.language_code;
    if (narrative_pick(type, code, description)) {
      // The description's field is named after the code's: "carrier" is shown in "carrier_desc".
      const std::string shown = field + "_desc";
      putfield(kOrderHeaderCodesForm, shown.c_str(), description, 0);
    }
  } else if (field == "smt_category") {
    sett_disc_browse(h.sett_terms, FileHandle(kCesettFile, 1));
  } else if (field == "order_type") {
    narrative_pick("064", c->header_ext.order_type, description);
  } else if (field == "vat_register") {
    tax_register_browse(c->header_ext.vat_register, "");
  } else if (field == "warehouse") {
    stkwh_rec chosen{};
    if (warehouse_browse(FileHandle(stkwh_file, 1), h.warehouse, &chosen) == -1)
      std::snprintf(h.warehouse, sizeof h.warehouse, "%.2s", chosen.warehouse);
  } else if (field.compare(0, 9, "tran_code") == 0) {
    oi_tran_code_pick(&h, nullptr, f.number_of("tran_code1"), f.number_of("tran_code2"), 0, at, -1, t->kinds);
  }
}

// The checks of F9 in their order; the field number to go back to, or 0.
int codes_refusal(order_cycle* c, code_texts* t, const code_fields& f) {
  ophead_rec& h = c->order->header;
  ophead_xstruct& ext = c->header_ext;
  // Shows the message and yields the number of the field to return to, so that a check can refuse
  // in one statement. Checks below that return number_of directly leave the message to the method
  // they call.
  auto refuse = [&f](const char* message, const char* field, const char* argument = "") {
    fpopmsg(message, argument, 0);
    return f.number_of(field);
  };
  show_narrative_descriptions(h);
  ShowShipDescs(&t->shipping);
  // Stays 0 when the check names no field; the cursor then goes to the first transaction code.
  int failing = 0;
  if (!oi_tran_codes_valid(&h, nullptr, f.number_of("tran_code1"), f.number_of("tran_code2"),
                           f.number_of("tran_code3"), &failing, c->settings->first_code_check ? -1 : 0, t->kinds))
    return failing > 0 ? failing : f.number_of("tran_code1");
  if (c->settings->warehouse_mode != 0 && c->settings->customer_warehouse && !blank(h.warehouse) &&
      !header_warehouse_valid(c->currency, h.warehouse))
    return f.number_of("warehouse");
  if (partial_release_on(*c)) {
    if (const char* refusal = partial_release_refusal(ext.partial_release, UsingProject("DA0683") != 0))
      return refuse(refusal, "partial_rel_flag");
  }
  // A blank date passes and so does today's; yesterday's is refused.
  if (!blank(h.due_date) && datchk(h.due_date) < c->settings->today) return refuse("date_invalid", "due_date");
  if (UsingProject("DA0740") && pick_confirmation(*c) && blank(ext.calc_date))
    return refuse("bad_calc_date", "calc_date");
  if (settlement_on() && !settlement_by_category()) {
    if (const char* refusal = settlement_refusal(t->smt_disc, t->smt_days))
      return refuse(refusal, std::strcmp(refusal, "days_invalid") == 0 ? "smt_days" : "smt_disc");
  }
  if (const char* refusal = price_list_refusal(h.price_list, c->currency.currency_code, c->settings->folio))
    return refuse(refusal, "price_list");
  // The flag may be "O" or blank.
  if (c->settings->consolidated && h.consol_flag[0] != 'O' && !blank(h.consol_flag))
    return refuse("invalid_cons_flag", "consol_flag");
  const char ack = static_cast<char>(std::tolower(static_cast<unsigned char>(t->print_ack[0])));
  // Above status 5 the field is not bound, so its text is not checked.
  if (h.status[0] < '6' && ack != 'y' && ack != 'n') return refuse("ack_invalid", "print_ack");
  if (c->run->mode->program_mode == 'Q' && h.quote[0] != 'Q' && h.quote[0] != 'P')
    return refuse("invalid_quote", "quote");
  if (h.comment_only[0] != 'N' && h.comment_only[0] != 'Y') return refuse("inval_comonly", "comment_only");
  if (h.produce_invs[0] != 'N' && h.produce_invs[0] != 'Y') return refuse("inval_prod_invs", "produce_invs");
  if (!blank(h.direct_debit) && h.direct_debit[0] != 'D') return refuse("inval_direct_deb", "direct_debit");
  if (!narrative_check("001", h.language_code, 1, 1)) return f.number_of("language");
  if (!narrative_check("002", h.delmeth_code, 1, 1)) return f.number_of("delmeth");
  if (!narrative_check("003", h.carrier_code, 1, 1)) return f.number_of("carrier");
  int aus_field = 0;
  if (UsingProject("DA0418") &&
      !aus_header_check(&h, &aus_field, t->aus_tax_type, t->aus_sale_type, t->aus_registration))
    return aus_field > 0 ? aus_field : 1;
  if (!ValidateShipDetails(&t->shipping)) return t->shipping.reenter_field > 0 ? t->shipping.reenter_field : 1;
  // Copied as soon as the section is valid. A refusal further down leaves these values in the
  // header, and the next F9 validates and copies them again.
  ship_details_to_header(&h, &t->shipping);
  if (UsingProject("DA0370")) {
    if (const char* refusal = vat_register_refusal(ext.vat_register))
      return refuse(refusal, "vat_register", ext.vat_register);
  }
  // Here the check also runs for a blank order type, whereas under DA0476 below a blank one is
  // passed over.
  if (UsingProject("DA0263") && !narrative_check("064", ext.order_type, 0, 1))
    return refuse("invalid_ordertype", "order_type");
  if (UsingProject("DA0476")) {
    if (!blank(ext.order_type) && !narrative_check("064", ext.order_type, 0, 1))
      return refuse("invalid_ordertype", "order_type");
    // The comparison is with the texts saved when the form was opened, not with the last F9. If a
    // later step refuses, the next F9 finds the same difference and asks again.
    const bool changed = std::strcmp(ext.order_type, c->order_type_before) != 0 ||
                         std::strcmp(ext.channel_number, c->channel_before) != 0;
    if (c->amendment && changed) {
      // When the change is declined both texts have already been restored, and the form reopens on
      // the order type.
      if (!accept_changes(ext.order_type, c->order_type_before, ext.channel_number, c->channel_before))
        return f.number_of("order_type");
      c->context.order_type_changed = -1;
    }
  }
  if (transport_planning_on() && !pick_confirmation(*c)) {
    if (const char* refusal = planning_level_refusal(ext.planning_level[0], order_header_codes_key_is("OPSHIPDATE", "YES"))) {
      // The message takes a text, so the single character is given an end.
      const char level[2] = {ext.planning_level[0], '\0'};
      return refuse(refusal, "planning_level", level);
    }
    // Reached once the level itself is valid, so planning_level_changed does not meet a level
    // outside 0 to 2.
    if (!planning_level_changed(c)) return f.number_of("planning_level");
  }
  return 0;
}

// F3 or F9 with settlement terms by category: the order's terms on the
// settlement form, copied back into the header; false when refused.
bool settlement_terms_entered(order_cycle* c) {
  ophead_rec& h = c->order->header;
  sett_disc_work work{};
  char account[9];
  std::snprintf(account, sizeof account, "%.8s", h.customer);
  // The form works on its own record, filled from the header with the customer's account, the
  // order's decimals and the net value so far.
  sett_disc_from_order(&h, &work, account, cycle_customer_handle(), FileHandle(kCesettFile, 1),
                       c->currency.value_decimals, c->totals.net_value);
  if (!settlement_discount("OP", &work, h.sett_terms)) return false;
  // The work record goes back into the header only after the form is accepted; a refusal returns
  // before this.
  sett_disc_to_order(&h, &work);
  return true;
}

// An amendment that took the partial-release flag back from "Y": confirmed
// with F9 the lines follow the header as it is written; declined the flag
// is restored.
bool partial_release_confirmed(order_cycle* c) {
  ophead_xstruct& ext = c->header_ext;
  // Only an amendment whose flag was "Y" can need the question; a new order, or one that had
  // another flag, passes at once.
  if (!c->amendment || !partial_release_on(*c) || c->partial_release_before[0] != 'Y') return true;
  const char now = ext.partial_release[0];
  // "D" counts as a change only with DA0683; without it a question arises for "N" alone.
  if (now != 'N' && !(now == 'D' && UsingProject("DA0683"))) return true;
  if (!confirm(fmsg(now == 'D' ? "part_rel_changeD" : "part_rel_change", 0), fkey::accept)) {
    // The restored flag is what the operator sees when order_header_codes returns to the field.
    std::snprintf(ext.partial_release, sizeof ext.partial_release, "%s", c->partial_release_before);
    return false;
  }
  // Just a note in the cycle: no line is changed at this point.
  c->partial_release_lines = true;
  return true;
}

// What F9 stores once the checks passed.
void codes_accepted(order_cycle* c, const code_texts& t) {
  ophead_rec& h = c->order->header;
  if (settlement_on()) {
    // By category the header already holds the terms taken from the settlement form, and the typed
    // texts must not overwrite them.
    if (!settlement_by_category()) {
      h.smt_disc = std::atof(t.smt_disc);
      h.smt_days = std::atoi(t.smt_days);
    }
    char text[24];
    // Shown again as stored, in fixed width: an entry of 2.5 appears as 2.50000, set to the right
    // of twenty places.
    std::snprintf(text, sizeof text, "%20.5f", h.smt_disc);
    putfield(kOrderHeaderCodesForm, "smt_disc", text, 0);
    std::snprintf(text, sizeof text, "%10d", h.smt_days);
    putfield(kOrderHeaderCodesForm, "smt_days", text, 0);
  }
  const char ack = static_cast<char>(std::tolower(static_cast<unsigned char>(t.print_ack[0])));
  // No acknowledgement is stored as "N", a wanted one as an empty text, which order_header_codes
  // turns back into n or y.
  std::snprintf(h.ack_sent_indicator, sizeof h.ack_sent_indicator, "%s", ack == 'n' ? "N" : "");
  if (UsingProject("DA0514")) CGFilterByCustomer(h.customer, c->customer_ext.hierarchy_code, h.price_date);
}

void setup_shipping(order_cycle* c, ship_details* shipping) {
  *shipping = ship_details{};
  shipping->form = kOrderHeaderCodesForm;
  shipping->hold_allowed = pick_confirmation(*c) ? -1 : 0;
  shipping->postcode_check = 0;
  ship_details_from_header(shipping, &c->order->header, &c->header_ext);
  // The defaults run after the header's values are loaded, and for new orders only; an amendment
  // keeps the shipping details it was stored with.
  if (!c->amendment) ShipDefaults(shipping);
  ShowShipDescs(shipping);
}

}  // namespace

int order_header_codes(order_cycle* c) {
  ophead_rec& h = c->order->header;
  code_texts t;
  oi_tran_code_kinds(t.kinds);
  if (c->run->mode->program_mode == 'Q' && !c->amendment) {
    char due[10];
    // Dates are day numbers here, so the quotation's period is simply added to today. This
    // replaces any due date the new quotation's header already had.
    datconv(due, c->settings->today + c->settings->quote_days);
    std::snprintf(h.due_date, sizeof h.due_date, "%s", due);
  }
  if (UsingProject("DA0263") && !c->amendment) {
    const char* type = SysKeyValue("OPORDTYP", "10");
    // Without the system key the new order starts with a blank type.
    std::snprintf(c->header_ext.order_type, sizeof c->header_ext.order_type, "%s", type ? type : "");
  }
  // Saved once, outside the loop, so that each F9 compares with what the form was opened with.
  // accept_changes also restores from these copies.
  std::snprintf(c->order_type_before, sizeof c->order_type_before, "%s", c->header_ext.order_type);
  std::snprintf(c->channel_before, sizeof c->channel_before, "%s", c->header_ext.channel_number);
  // While a change of level is pending the earlier value is kept; taking the level again would
  // make the changed one look like the original.
  if (!c->planning_level_pending) c->planning_level_before = c->header_ext.planning_level[0];
  show_code_prompts(*c);
  // Set before the loop, so what the operator typed survives a refusal and is not reset from the
  // header.
  std::snprintf(t.smt_disc, sizeof t.smt_disc, "%.5f", h.smt_disc);
  std::snprintf(t.smt_days, sizeof t.smt_days, "%d", h.smt_days);
  t.print_ack[0] = h.ack_sent_indicator[0] == 'N' ? 'n' : 'y';
  if ((!c->amendment || c->converted) && h.status[0] < '6') {
    setkeys(0);
    WRecordSourceLocation("GETFIELD", "order_header_codes", __LINE__);
    getfield(kOrderHeaderCodesForm, 1, 1, "print_ack", t.print_ack, "L1", 0);
  }
  setup_shipping(c, &t.shipping);
  // Codes still blank take the form's initial value; those already filled, for instance from the
  // customer, are left alone.
  if (!c->amendment)
    for (const auto& [field, code] : {std::pair{"tran_code1", h.tran_code1}, std::pair{"tran_code2", h.tran_code2},
                                      std::pair{"tran_code3", h.tran_code3}})
      if (blank(code)) getinitval(kOrderHeaderCodesForm, field, code, 11);
  int start = 1;
  for (;;) {
    // A new list for each pass starts the numbering at 1 again; one kept across passes would add
    // every field a second time.
    code_fields fields;
    bind_codes(c, &t, &fields);
    const std::string key_bar =
        settlement_by_category() ? join_msgs("1", "2", "f3_disc", "9") : transport_planning_key_bar(*c);
    fkeys(key_bar.c_str(), 0);
    // Keys are given in pairs of key and switch, closed by a zero; F3 is live only with settlement
    // terms by category.
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, fkey::f12, 1, fkey::f3,
            settlement_by_category() ? 1 : 0, 0);
    WRecordSourceLocation("GET", "order_header_codes", __LINE__);
    get(fields.count(), start, 1);
    setkeys(0);
    const int key = *Getfnkey();
    // Screen state is shared, so key and field are taken before any look-up or pop-up. A field
    // number of zero or less becomes 1, a valid start for the next pass.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    if (key == fkey::abandon) return 0;
    if (key == fkey::lookup) {
      codes_lookup(c, &t, fields, start);
      continue;
    }
    if (key == fkey::f12) {
      order_transport_details(c);
      continue;
    }
    // By category F9 also goes through the settlement form, so the terms are in the header before
    // the checks and the steps after them. F3 shows the same form but then returns to the fields.
    if (key == fkey::f3 || (key == fkey::accept && settlement_by_category())) {
      if (!settlement_terms_entered(c)) {
        start = fields.number_of("smt_category");
        continue;
      }
      if (key == fkey::f3) continue;
    }
    if (key != fkey::accept) continue;
    // Any value other than 0 is the field to reopen the form on.
    if (const int refused = codes_refusal(c, &t, fields)) {
      start = refused;
      continue;
    }
    // From here on the header holds the accepted codes. If one of the steps below refuses, they
    // stay there, and the next F9 runs the checks and all these steps again.
    codes_accepted(c, t);
    if (!order_payment_entered(c)) continue;
    if (!order_transport_plan_entered(c)) continue;
    if (!legal_paper_lines_follow(c)) continue;
    // Asked last, so that partial_release_lines is set only when nothing further can send the
    // operator back to the form.
    if (!partial_release_confirmed(c)) {
      start = fields.number_of("partial_rel_flag");
      continue;
    }
    return -1;
  }
}
