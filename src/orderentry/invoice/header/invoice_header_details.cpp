// The header details form of invoice entry and its checks.
#include "src/orderentry/invoice/header/invoice_header_details.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/stock/browses/warehouse_browse.h"
#include "src/charges/rules/rule_cache.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/header/header_warehouse.h"
#include "src/orderentry/header/order_header_details.h"
#include "src/orderentry/header/order_legal_paper.h"
#include "src/orderentry/invoice/credit_notes/automatic_credit_notes.h"
#include "src/orderentry/invoice/entry_fields.h"
#include "src/orderentry/invoice/header/invoice_address_block.h"
#include "src/orderentry/invoice/invoice_order_type.h"
#include "src/orderentry/invoice/header/invoice_payment_details.h"
#include "src/orderentry/invoice/header/invoice_settlement_terms.h"
#include "src/orderentry/invoice/header/invoice_ship_fields.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/prices/price_list_headers.h"
#include "src/pricing/prices/price_tables.h"
#include "src/pricing/settlement/settlement.h"
#include "src/stock/rows/warehouse_table.h"
#include "src/tax/australian/australian_tax_header.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/registers/tax_registers.h"

namespace {

// Takes a document through the rest of its header: the address block, then the detail fields, then
// the payment details, going back to the address block when either of the last two is not
// accepted. The detail step builds a list of fields to suit the document and settings, lets the
// operator type into it, and checks the whole on accept; a refusal is a field number at which
// entry starts again. Number fields pass through text buffers, while the others are typed straight
// into the document. The exchange rate is kept in the global current_rate, which is both shown and
// changed here.
constexpr const char* invoice_header_details_source = "invoice_entry";
constexpr const char* invoice_header_details_form_name = "header_details";

bool invoice_header_details_credit(unsigned mode) { return mode & order_mode::credit_note; }
// Tested apart from the credit-note bit: the mode is a bit mask, and some fields ask for one bit
// and some for the other.
bool acn(unsigned mode) { return mode & order_mode::credits_invoice; }
bool invoice_header_details_acn_features() { return UsingProject("DA0611") || UsingProject("DA0263"); }

// The texts the detail fields are typed into and taken back from, and the
// sections other routines bind: the Australian tax fields and the shipping
// record of an invoice.
struct detail_texts {
  // The sizes fit the formats used: "%20.5f" fills 20 characters of 24, and "%10d" at most 11 of
  // 12 with a minus sign, which leaves room for the null.
  char smt_disc[24] = "";
  char smt_days[12] = "";
  char ex_rate[24] = "";
  // Set by build_details and read by check_details, so that current_rate is changed only when its
  // field was on the form.
  bool ex_rate_shown = false;
  // Field numbers, not values: aus_header_fields gets their addresses while the list is built, and
  // aus_header_check is given them to name the field it refuses.
  int aus_tax_type = 0, aus_sale_type = 0, aus_registration = 0;
  ship_details ship;
  // For a credit document the pair stays 1 and 0, and no number is both at least 1 and at most 0,
  // so F2 does not take a field for a shipping field.
  std::pair<int, int> ship_fields{1, 0};  // first and last number; none when first > last
  char order_type_before[12] = "";        // as the entry found them
  char channel_before[12] = "";
};

// Settlement terms by category (the period mode with "OPSMTDISC"): F3 shows
// them, and F9 takes them before the last checks.
bool invoice_header_details_settlement_by_category(const invoice_entry_settings& settings) {
  return settings.intphase && settings.settlement_discount;
}

// The match mark can be typed only on a credit made from an invoice, with one of the two features
// on, without unlock_after, for a customer not marked 'Y' against matching, and while that invoice
// is still open.
bool match_items_offered(const invoice_entry_run& run, const invoice_document& document) {
  if (!acn(document.mode) || !invoice_header_details_acn_features() || run.settings.unlock_after) return false;
  if (document.customer.no_item_match[0] == 'Y') return false;
  char reference[12];
  // Only the answer -1 counts as open; the reference buffer is needed for the call but is not read
  // here.
  return invoice_still_open(document.extension.acn_from_order, reference) == -1;
}

void build_details(const invoice_entry_run& run, invoice_document* document, detail_texts* texts,
                   entry_field_list* fields) {
  // The order of the add calls sets the field numbers, and optional fields move those after them.
  // The consolidation flag is field 5 without settlement discount, 6 after the category and 7
  // after percent and days. Code that needs a field's number therefore asks number_of by name.
  ophead_rec& header = document->header;
  ophead_xstruct& extension = document->extension;
  const invoice_entry_settings& settings = run.settings;
  fields->add("territory", header.territory, "S6");
  fields->add("ind_class", header.class_, "S6");
  fields->add("grid", header.region, "S6");
  fields->add("due_date", header.due_date, "D8");
  // The category and the percent-and-days pair exclude each other: intphase decides which of them
  // the form offers.
  if (settings.settlement_discount && settings.intphase) fields->add("set_category", header.sett_terms, "S2");
  if (settings.settlement_discount && !settings.intphase) {
    std::snprintf(texts->smt_disc, sizeof texts->smt_disc, "%20.5f", header.smt_disc);
    std::snprintf(texts->smt_days, sizeof texts->smt_days, "%10d", header.smt_days);
    fields->add("smt_disc", texts->smt_disc, "N20.5");
    fields->add("smt_days", texts->smt_days, "N10.0");
  }
  if (settings.consolidation) fields->add("consol_flag", header.consol_flag, "U1");
  // The rate can be typed only on a credit document in a foreign currency, without DA0659, and
  // when the form has a field for it.
  texts->ex_rate_shown = invoice_header_details_credit(document->mode) && !blank(document->currency.currency_code, 3) &&
                         !UsingProject("DA0659") && FieldExistence("invoice_entry", invoice_header_details_form_name, "ex_rate_value");
  // Static, so that the format still exists after this method returns, while the field list is in
  // use. The buffer is shared by all calls.
  static char rate_format[12];
  if (texts->ex_rate_shown) {
    // The decimals of the current rate shape both text and format: with 4 decimals a rate of 1.25
    // is shown as 1.2500 in a field of format "N20.4".
    std::snprintf(texts->ex_rate, sizeof texts->ex_rate, "%20.*f", current_rate.decimals, current_rate.rate);
    std::snprintf(rate_format, sizeof rate_format, "N20.%d", current_rate.decimals);
    putfield(invoice_header_details_form_name, "ex_rate", fmsg("ex_rate", 0), 0);
    fields->add("ex_rate_value", texts->ex_rate, rate_format);
  } else {
    // Clears the prompt and the value, so that a rate shown earlier does not stay on the form.
    putfield(invoice_header_details_form_name, "ex_rate", "", "ex_rate_value", "", 0);
  }
  fields->add("price_list", header.price_list, "S3");
  if (UsingProject("DA0370")) fields->add("vat_register", extension.vat_register, "S3");
  fields->add("tran_code1", header.tran_code1, "S10");
  fields->add("tran_code2", header.tran_code2, "S10");
  fields->add("tran_code3", header.tran_code3, "S10");
  // check_details repeats this pair of settings before it checks the warehouse; keep the two
  // conditions alike.
  if (settings.same_warehouse && settings.customer_warehouse) {
    putfield(invoice_header_details_form_name, "wh_prompt", fmsg("wh_prompt", 0), 0);
    fields->add("warehouse", header.warehouse, "S2");
  }
  fields->add("comment_only", header.comment_only, "U1");
  fields->add("produce_invs", header.produce_invs, "U1");
  fields->add("direct_debit", header.direct_debit, "U1");
  fields->add("language", header.language_code, narrative_format("001"));
  fields->add("delmeth", header.delmeth_code, narrative_format("002"));
  fields->add("carrier", header.carrier_code, narrative_format("003"));
  if (invoice_header_details_credit(document->mode) && invoice_header_details_acn_features())
    fields->add("cust_return_code", extension.return_reason, narrative_format("070"));
  // When matching is not offered, a credit made from an invoice still shows its mark, but not as a
  // field to type in.
  if (match_items_offered(run, *document))
    fields->add("match_items_flag", extension.match_items, "Y1");
  else if (acn(document->mode))
    putfield(invoice_header_details_form_name, "match_items_flag", extension.match_items, 0);
  // A section gets the last field number used so far and returns the last one after its own
  // fields. It keeps references to the header and the texts, which must therefore live as long as
  // the list.
  if (UsingProject("DA0418"))
    fields->add_section([&header, texts](int last) {
      aus_header_fields(invoice_header_details_form_name, &header, &last, &texts->aus_tax_type, &texts->aus_sale_type,
                        &texts->aus_registration);
      return last;
    });
  const bool invoice = !invoice_header_details_credit(document->mode);
  // The numbers returned are what detail_lookup uses to tell shipping fields from the others.
  if (invoice) texts->ship_fields = fields->add_section([texts](int last) { return UseShipFields(&texts->ship, last); });
  // DA0263 asks for the order type on invoices and credits alike, DA0476 on invoices only; the
  // channel number below needs DA0476 and an invoice.
  if ((UsingProject("DA0476") && invoice) || UsingProject("DA0263"))
    fields->add("order_type", extension.order_type, "S10");
  if (UsingProject("DA0476") && invoice) fields->add("channel_number", extension.channel_number, "S10");
  if (UsingProject("DA0740")) fields->add("calc_date", extension.calc_date, "D8");
}

// The labels of the detail fields that depend on the document, the
// settings and the features; the fixed ones are the form's own texts.
void show_detail_prompts(const invoice_entry_settings& settings, const invoice_document& document) {
  const char* code = document.currency.currency_code;
  // A blank code means the local currency. Without DA0659 the name comes from current_rate, which
  // must already hold this document's currency.
  const char* currency = blank(code, 3)            ? fmsg("local_currency", 0)
                         : UsingProject("DA0659") ? currency_name(code)
                                                  : current_rate.currency_name;
  putfield(invoice_header_details_form_name, "currency", currency, "produce_invs_fld",
           fmsg(invoice_header_details_credit(document.mode) ? "produce_credits" : "produce_invs", 0), "consol_flag_msg",
           fmsg("consol_flag", 0), 0);
  if (invoice_header_details_credit(document.mode) && invoice_header_details_acn_features())
    putfield(invoice_header_details_form_name, "cust_return_prompt", fmsg("cust_return_prompt", 0), 0);
  if (UsingProject("DA0370")) putfield(invoice_header_details_form_name, "vat_register_p", fmsg("vat_register_p", 0), 0);
  if (UsingProject("DA0355")) {
    const std::string list = field_text(document.customer.special_price_list, sizeof document.customer.special_price_list);
    putfield(invoice_header_details_form_name, "sprice_list_prompt", fmsg("sprice_list", list.c_str(), 0), 0);
  }
  const bool invoice = !invoice_header_details_credit(document.mode);
  if (UsingProject("DA0263") || (UsingProject("DA0476") && invoice))
    putfield(invoice_header_details_form_name, "ord_type_prompt", fmsg("order_type_p", 0), 0);
  if (UsingProject("DA0476") && invoice) putfield(invoice_header_details_form_name, "channel_prompt", fmsg("channel_number_p", 0), 0);
  // The prompt follows the fields build_details added: one text for the category, or the discount
  // and days texts joined by a space.
  if (settings.settlement_discount) {
    const std::string prompt = invoice_header_details_settlement_by_category(settings)
                                   ? std::string(fmsg("smt_cat", 0))
                                   : std::string(fmsg("smt_disc", 0)) + " " + fmsg("smt_days", 0);
    putfield(invoice_header_details_form_name, "smt_disc_prompt", prompt.c_str(), 0);
  }
}

// F2 on a detail field.
void detail_lookup(invoice_document* document, const entry_field_list& fields, detail_texts* texts, int at,
                   const char* kinds) {
  ophead_rec& header = document->header;
  // Shipping fields are recognised by their number range, before the field's name is asked for.
  if (at >= texts->ship_fields.first && at <= texts->ship_fields.second) {
    ShipFieldBrowse(&texts->ship, at, 0);
    return;
  }
  const std::string field = fields.name_at(at);
  char description[80] = "";
  if (field == "price_list") {
    // The browse starts at the present price list, with the code filled to three characters and 30
    // spaces after it. On a choice, the first three characters of the key become the new code.
    char key[121];
    std::snprintf(key, sizeof key, "%-3.3s%30s", header.price_list, "");
    if (price_list_pick(FileHandle(oplist_file_no, 1), key, 0)) copy_field(header.price_list, key, 3);
  } else if (field == "carrier" || field == "delmeth" || field == "language") {
    // The three fields share one path, each with its own narrative type. The description goes to
    // the field's name plus "_desc", as "carrier_desc" for the carrier.
    const char* type = field == "carrier" ? "003" : field == "delmeth" ? "002" : "001";
    char* code = field == "carrier" ? header.carrier_code : field == "delmeth" ? header.delmeth_code
                                                                                : header.language_code;
    narrative_pick(type, code, description);
    putfield(invoice_header_details_form_name, (field + "_desc").c_str(), description, 0);
  } else if (field == "cust_return_code") {
    narrative_pick("070", document->extension.return_reason, description);
    putfield(invoice_header_details_form_name, "cust_return_desc", description, 0);
  } else if (field == "order_type") {
    narrative_pick("064", document->extension.order_type, description);
  } else if (field == "vat_register") {
    tax_register_browse(document->extension.vat_register, "");
  } else if (field == "set_category") {
    sett_disc_browse(header.sett_terms, FileHandle(kCesettFile, 1));
  } else if (field == "warehouse") {
    // The row is picked into a local record, and the header's warehouse changes only when the
    // browse answers -1.
    stkwh_rec chosen{};
    if (warehouse_browse(FileHandle(stkwh_file, 1), header.warehouse, &chosen) == -1)
      copy_field(header.warehouse, chosen.warehouse, 2);
  } else if (field.compare(0, 9, "tran_code") == 0) {
    // The nine characters compared cover tran_code1, tran_code2 and tran_code3; the field number
    // passed on tells which of them was meant.
    oi_tran_code_pick(&header, nullptr, fields.number_of("tran_code1"), fields.number_of("tran_code2"), 0, at, -1,
                      kinds);
  }
}

// A VAT register given must exist as a normal, "C" or "P" register, and
// the register a "C" or "P" one points to must be a normal one.
bool vat_register_valid(const char* code) {
  // The register is optional, so a blank code passes, as does any code when the feature is off.
  if (!UsingProject("DA0370") || blank(code, 3)) return true;
  ceregs_rec row{};
  if (!tax_register_check(code, &row, -1, "NCP")) {
    fpopmsg("invalid_vat_reg", field_text(code, 3).c_str(), 0);
    return false;
  }
  // This allows one step of reference and no more: a "P" register that points to another "P"
  // register is refused, because the second check accepts type "N" only.
  if ((row.type[0] == 'P' || row.type[0] == 'C') && !tax_register_check(row.normal_reg, nullptr, 0, "N")) {
    fpopmsg("invalid_normal_reg", field_text(row.normal_reg, 3).c_str(), 0);
    return false;
  }
  return true;
}

// The checks on accept (F9, or F3 for the settlement terms): 0 when valid,
// else the field to go back to (its refusal shown). reenter is set when the
// fields are to be entered again without a refusal.
int check_details(const invoice_entry_run& run, invoice_document* document, detail_texts& texts,
                  const entry_field_list& fields, const char* kinds, int key, bool* reenter) {
  // The checks stop at the first refusal. Some store values as they pass, such as the exchange
  // rate and the settlement discount, and these stay stored when a later check refuses.
  ophead_rec& header = document->header;
  const invoice_entry_settings& settings = run.settings;
  // Stays 0 when the check does not name the failing code; entry then goes back to tran_code1.
  int failing = 0;
  if (!oi_tran_codes_valid(&header, nullptr, fields.number_of("tran_code1"), fields.number_of("tran_code2"),
                           fields.number_of("tran_code3"), &failing, run.settings.first_code_check, kinds))
    return failing > 0 ? failing : fields.number_of("tran_code1");
  // A blank warehouse is accepted; one that is filled in must be valid for the document's currency
  // settings.
  if (settings.same_warehouse && settings.customer_warehouse && !blank(header.warehouse, sizeof header.warehouse) &&
      !header_warehouse_valid(document->currency, field_text(header.warehouse, 2).c_str()))
    return fields.number_of("warehouse");
  if (!due_date_valid(header.due_date, Getsysdate())) {
    fpopmsg("date_invalid", 0);
    return fields.number_of("due_date");
  }
  // The refusal returned is itself the name of the message to show; null means the price list can
  // be used.
  if (const char* refusal = price_list_refusal(header.price_list, document->currency.currency_code,
                                               SysKeyYes("OPFOLIO", "10") != 0)) {
    fpopmsg(refusal, field_text(header.price_list, 3).c_str(), 0);
    return fields.number_of("price_list");
  }
  if (texts.ex_rate_shown) {
    double rate = 0;
    if (!exchange_rate_entry(texts.ex_rate, current_rate.decimals, &rate)) {
      fpopmsg("invalid_ex_rate", 0);
      return fields.number_of("ex_rate_value");
    }
    // The entered rate replaces the global one, and rate_entered is set on each pass, even if the
    // operator left the shown rate alone.
    current_rate.rate = rate;
    document->rate_entered = true;
  }
  // The flag is either blank or 'O'.
  if (settings.consolidation && header.consol_flag[0] != 'O' && !blank(header.consol_flag, 1)) {
    fpopmsg("invalid_cons_flag", 0);
    return fields.number_of("consol_flag");
  }
  if (settings.settlement_discount && !settings.intphase) {
    double percent = 0, days = 0;
    if (numchk(texts.smt_disc, &percent, 5) != 0) {
      fpopmsg("invalid_discount", 0);
      return fields.number_of("smt_disc");
    }
    // Days must be a whole number of zero or more: 30 is taken, -1 is refused.
    if (numchk(texts.smt_days, &days, 0) != 0 || days < 0) {
      fpopmsg("invalid_days", 0);
      return fields.number_of("smt_days");
    }
    // Both values are stored after both texts have passed, so bad days leave the header's old
    // percentage in place as well.
    header.smt_disc = percent;
    header.smt_days = static_cast<std::int32_t>(days);
  }
  if (const char* refusal = header_flags_refusal(document->mode, header)) {
    fpopmsg(refusal, 0);
    // Made a string so that the comparisons below are of the text; comparing the pointers would
    // compare addresses.
    const std::string message = refusal;
    // The two messages about produce_invs, for invoices and for credits, both fall through to the
    // last choice. A new refusal in header_flags_refusal needs its own branch here.
    return fields.number_of(message == "inval_comonly"      ? "comment_only"
                            : message == "inval_direct_deb" ? "direct_debit"
                                                            : "produce_invs");
  }
  // The order of the table decides which bad code is reported first.
  const struct {
    const char* type;
    const char* code;
    const char* field;
  } narratives[] = {{"001", header.language_code, "language"},
                    {"002", header.delmeth_code, "delmeth"},
                    {"003", header.carrier_code, "carrier"}};
  for (const auto& narrative : narratives)
    if (!narrative_check(narrative.type, narrative.code, 1, 1)) return fields.number_of(narrative.field);
  if (invoice_header_details_credit(document->mode) && invoice_header_details_acn_features() &&
      !narrative_check("070", document->extension.return_reason, 1, 1))
    return fields.number_of("cust_return_code");
  if (acn(document->mode) && invoice_header_details_acn_features() && blank(document->extension.match_items, 1)) {
    fpopmsg("blank_match_items", 0);
    return fields.number_of("match_items_flag");
  }
  if (!vat_register_valid(document->extension.vat_register)) return fields.number_of("vat_register");
  // invoice_ship_accept returns the number of the field refused, or 0, so its answer can be passed
  // on as it is.
  if (!invoice_header_details_credit(document->mode))
    if (const int refused = invoice_ship_accept(&texts.ship, &header)) return refused;
  if (UsingProject("DA0418")) {
    // When the check names no field, entry goes back to the tax type.
    int field = 0;
    if (!aus_header_check(&header, &field, texts.aus_tax_type, texts.aus_sale_type, texts.aus_registration))
      return field > 0 ? field : texts.aus_tax_type;
  }
  if (invoice_header_details_settlement_by_category(settings)) {
    // The key is passed on because F3 and F9 both come through here. The earlier checks have run
    // by now, so F3 also needs those fields to be valid.
    if (!invoice_settlement_terms_entered(document, key)) return fields.number_of("set_category");
    if (key == fkey::f3) {
      *reenter = true;
      // The 0 alone would read as accepted; reenter tells the caller to stay in the fields. The
      // order type checks below are not run for F3.
      return 0;
    }
  }
  if (UsingProject("DA0263") && !narrative_check("064", document->extension.order_type, 0, 1)) {
    fpopmsg("invalid_ordertype", 0);
    return fields.number_of("order_type");
  }
  if (UsingProject("DA0476") && !invoice_header_details_credit(document->mode) &&
      !invoice_order_type_accepted(document, texts.order_type_before, texts.channel_before))
    return fields.number_of("order_type");
  return 0;
}

// The detail fields; false on F1 (back to the address block).
bool detail_fields(const invoice_entry_run& run, invoice_document* document) {
  ophead_rec& header = document->header;
  detail_texts texts;
  entry_field_list fields;
  useform(invoice_header_details_form_name);
  // The shipping record is set up before build_details, which binds its fields.
  if (!invoice_header_details_credit(document->mode)) invoice_ship_setup(&texts.ship, *document);
  build_details(run, document, &texts, &fields);
  // With sales tax a new document's order type starts as the setting's.
  if (UsingProject("DA0263") && !document->existing && blank(document->extension.order_type, 10))
    if (const char* type = SysKeyValue("OPORDTYP", "10"))
      std::snprintf(document->extension.order_type, sizeof document->extension.order_type, "%s", type);
  // Taken after the default order type is filled in, so the default counts as the starting value
  // when invoice_order_type_accepted is given the values from before.
  std::snprintf(texts.order_type_before, sizeof texts.order_type_before, "%s", document->extension.order_type);
  std::snprintf(texts.channel_before, sizeof texts.channel_before, "%s", document->extension.channel_number);
  if (!document->existing && !acn(document->mode))
    for (const char* name : {"tran_code1", "tran_code2", "tran_code3"}) {
      // Picks the header's own buffer for the name, so that the form's initial value is written
      // straight into the code.
      char* code = std::string(name) == "tran_code1"   ? header.tran_code1
                   : std::string(name) == "tran_code2" ? header.tran_code2
                                                       : header.tran_code3;
      // The form's initial value fills blank codes only, so a code already in the header is kept
      // when the operator comes back to these fields.
      if (blank(code, 10)) getinitval(invoice_header_details_form_name, name, code, 11);
    }
  show_detail_prompts(run.settings, *document);
  char kinds[8] = "";
  // Read once before the loop; F2 and the checks on accept both use it.
  oi_tran_code_kinds(kinds);
  int start = 1;
  for (;;) {
    const bool by_category = invoice_header_details_settlement_by_category(run.settings);
    // The key bar and the keys allowed below must agree: F3 is offered only with settlement terms
    // by category.
    fkeys(by_category ? join_msgs("1", "2", "f3_disc", "9") : fmsg("list_129", 0), 0);
    if (by_category)
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f3, 1, fkey::accept, 1, 0);
    else
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GET", invoice_header_details_source, __LINE__);
    fields.enter(invoice_header_details_form_name, start);
    setkeys(0);
    const int key = *Getfnkey();
    start = *Getfieldnum() > 0 ? *Getfieldnum() : start;
    if (key == fkey::abandon) return false;
    if (key == fkey::lookup) {
      // F2 works on the field the cursor was in, and entry then starts again at that same field.
      detail_lookup(document, fields, &texts, start, kinds);
      continue;
    }
    // F3 goes on to the checks like F9, but only by category; other keys lead back to the fields.
    if (key != fkey::accept && !(by_category && key == fkey::f3)) continue;
    // The descriptions are refreshed before the checks, so they follow the typed codes even when
    // the entry is then refused.
    for (const auto& [type, code, field] : {std::tuple{"001", header.language_code, "language_desc"},
                                            std::tuple{"002", header.delmeth_code, "delmeth_desc"},
                                            std::tuple{"003", header.carrier_code, "carrier_desc"}})
      putfield(invoice_header_details_form_name, field, narrative_description(type, code), 0);
    if (invoice_header_details_credit(document->mode) && invoice_header_details_acn_features())
      putfield(invoice_header_details_form_name, "cust_return_desc", narrative_description("070", document->extension.return_reason), 0);
    bool reenter = false;
    const int refused = check_details(run, document, texts, fields, kinds, key, &reenter);
    if (refused || reenter) {
      // A refusal moves the cursor to the refused field; after F3 it stays where it was.
      start = refused ? refused : start;
      continue;
    }
    putfield(invoice_header_details_form_name, "due_date", field_text(header.due_date, 8).c_str(), 0);
    if (run.settings.settlement_discount && !run.settings.intphase) {
      // Shows the values as they were stored: a typed 2.5 comes back as 2.50000, set to the right
      // of its field.
      std::snprintf(texts.smt_disc, sizeof texts.smt_disc, "%20.5f", header.smt_disc);
      std::snprintf(texts.smt_days, sizeof texts.smt_days, "%10d", header.smt_days);
      putfield(invoice_header_details_form_name, "smt_disc", texts.smt_disc, "smt_days", texts.smt_days, 0);
    }
    // The charge rules the lines are priced by follow the customer.
    if (UsingProject("DA0514"))
      CGFilterByCustomer(field_text(header.customer, 8).c_str(),
                         field_text(document->customer_extension.hierarchy_code, 10).c_str(),
                         field_text(header.price_date, 8).c_str());
    return true;
  }
}

}  // namespace

// Returns the name of the message for the first bad flag, or null. The comment-only and produce
// flags must be 'Y' or 'N', so a blank is refused; direct debit may be blank, empty or 'D'.
const char* header_flags_refusal(unsigned mode, const ophead_rec& header) {
  const char comment = header.comment_only[0];
  if (comment != 'N' && comment != 'Y') return "inval_comonly";
  const char produce = header.produce_invs[0];
  if (produce != 'N' && produce != 'Y') return invoice_header_details_credit(mode) ? "inval_prod_credits" : "inval_prod_invs";
  const char debit = header.direct_debit[0];
  if (debit != '\0' && debit != ' ' && debit != 'D') return "inval_direct_deb";
  return nullptr;
}

bool due_date_valid(const char* due_date, const char* today) {
  // A blank date is valid, and so is today's: with today the 10th, a due date of the 10th passes
  // and the 9th is refused.
  return blank(due_date, 8) || datchk(due_date) >= datchk(today);
}

// Text that is not a number within the decimals gives false and leaves the rate untouched. A value
// of zero or less becomes 1, so 0 gives 1 while 1.5 stays 1.5.
bool exchange_rate_entry(const char* text, int decimals, double* rate) {
  double value = 0;
  if (numchk(text, &value, decimals) != 0) return false;
  *rate = value <= 0 ? 1 : value;
  return true;
}

header_details_result header_details(invoice_entry_run* run, invoice_document* document) {
  // What storing compares the legal-paper tax keys with.
  if (LegalPaperMode() && !document->legal_paper_keys_taken) {
    // Taken once for a document, before any field can be typed into; taking them again on a later
    // visit would replace the starting keys with edited ones.
    legal_paper_keys_changed(&document->header_lp, &document->legal_paper_keys);
    document->legal_paper_keys_taken = true;
  }
  openform(invoice_header_details_form_name);
  for (;;) {
    if (!invoice_address_block(document)) {
      // A new document that is given up must not leave an EC row behind, which F14 or an accepted
      // address block may have made. An existing document keeps its row.
      if (!document->existing && ec_trade_active())
        ec_extension_delete(document->key, ec_kind::order_header, 0, 0, "");
      closform(invoice_header_details_form_name);
      return header_details_result::back_to_main;
    }
    // The payment details are asked for only after the detail fields are accepted. A false from
    // either leads back to the address block, and the detail fields are then built afresh from the
    // document.
    if (detail_fields(*run, document) && invoice_payment_details(document)) return header_details_result::accepted;
  }
}
