// The fields of an invoice's line block.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "src/common/screens/form_field_checks.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/customer_product_rows.h"
#include "src/invoicing/items/ean_codes.h"
#include "src/invoicing/items/foreign_descriptions.h"
#include "src/invoicing/posting/line_postings.h"
#include "src/invoicing/print/line_section.h"
#include "src/invoicing/print/line_item_texts.h"
#include "src/invoicing/print/line_section_internal.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/print/supp_vat_table.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/australian/australian_tax_header.h"
#include "src/tax/ec/ec_item_states.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/excise/excise.h"

namespace {

// The unit type passed to service_ean_fields for a line whose warehouse is blank; lines with a
// warehouse go to product_ean_fields, which takes no unit type.
constexpr int service_unit_type = 6;

// Passes the run's header, line and language settings to the shared lookup; cust_lang counts as on
// for any value other than zero.
foreign_texts read_foreign_texts(const invoice_run& run) {
  return line_foreign_texts(run.head, run.line, run.comp_lang, run.cust_lang != 0);
}

// The customer's own code and descriptions of the product: found, and its
// texts (the line's own when all three are blank).
bool customer_product(const invoice_run& run, std::string out[3]) {
  // A failed lookup leaves out as it was, and line_block_fields then declares none of the three
  // cu_ fields.
  if (!line_customer_product(run.head, run.line, out)) return false;
  // The fallback is all or nothing: a row with a code but no descriptions keeps its blank
  // descriptions, and only a row with three blanks takes the line's own product and texts.
  if (out[0].empty() && out[1].empty() && out[2].empty()) {
    out[0] = column(run.line.product);
    out[1] = column(run.line.description);
    out[2] = column(run.line.description2);
  }
  return true;
}

// The line's EC state (our own when blank) and commodity code: of the stock
// item in its warehouse for product and bundle lines, of the service item
// otherwise.
void ec_line_fields(const invoice_run& run, print_fields& f) {
  // Line types are compared in upper case, so 'p' and 'b' count as stock items too. The cast to
  // unsigned char is needed because toupper is undefined for negative char values.
  const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(run.line.line_type[0])));
  const bool stock_item = type == 'P' || type == 'B';
  char key[32];
  // The key must match the item kind passed below: warehouse and product for a stock item, the
  // product alone padded to 20 characters for a service.
  if (stock_item)
    set_stock_key(key, run.line.warehouse, run.line.product);
  else
    std::snprintf(key, sizeof key, "%-20.20s", run.line.product);
  // Zeroed first, so that the commodity code is blank unless ec_item_ssd_state fills the row.
  stocke_rec item{};
  char state[4] = "";
  ec_item_ssd_state(&item, state, key, stock_item ? ec_item_kind::stock_product : ec_item_kind::sales_service);
  const std::string own = trim_right(state);
  f.add("our_ssd_state", own.empty() ? std::string(ec_state()) : own);
  f.add("commodity_code", column(item.commodity_code));
}

// Prices and discounts go through alt_price, line totals and VAT amounts through alt_value. The
// two differ only in the last argument, so a new _alt field has to pick the one of its kind.
std::string alt_price(const char* text) { return alt_curr_print_list(text, 'D', -3); }
std::string alt_value(const char* text) { return alt_curr_print_list(text, 'D', -1); }

// Declares the six unit prices and the line value, nett and gross, each with an _alt twin. The
// nett names do not always carry nett amounts: on a tax-inclusive sale they take the gross texts,
// so a form needs no second layout.
void prices(invoice_run& run, print_fields& f, bool bundle_component) {
  invoice_line_texts& t = run.ln_text;
  // This empties the texts in run.ln_text itself, not in a copy, and has to come before the nett
  // fields are added below, which read the same buffers.
  if (bundle_component && !UsingDA0861()) {
    for (char* text : {t.list_nett_st, t.list_nett_tr, t.list_nett_pr, t.dprice_nett_st, t.dprice_nett_tr,
                       t.dprice_nett_pr})
      text[0] = '\0';
    t.value_nett[0] = '\0';
  }
  // Both conditions are needed: the setting must be on and the order's sale type must be
  // inclusive, where -1 means yes.
  const bool inclusive = UsingDA0418() && aus_sale_type_i(&run.head) == -1;
  const char* nett[6] = {t.list_nett_st, t.list_nett_tr, t.list_nett_pr,
                         t.dprice_nett_st, t.dprice_nett_tr, t.dprice_nett_pr};
  const char* gross[6] = {t.list_gross_st, t.list_gross_tr, t.list_gross_pr,
                          t.dprice_gross_st, t.dprice_gross_tr, t.dprice_gross_pr};
  const char* nett_names[6] = {"list_nett_st", "list_nett_tr", "list_nett_pr",
                               "dprice_nett_st", "dprice_nett_tr", "dprice_nett_pr"};
  const char* gross_names[6] = {"list_gross_st", "list_gross_tr", "list_gross_pr",
                                "dprice_gross_st", "dprice_gross_tr", "dprice_gross_pr"};
  // The arrays run in parallel, so index i must mean the same price in all of them. For i = 0 on
  // an inclusive sale, "list_nett_st" gets the text of list_gross_st, and so does
  // "list_nett_st_alt" after conversion.
  const char* const* shown = inclusive ? gross : nett;
  for (int i = 0; i < 6; ++i) f.add(nett_names[i], shown[i]);
  for (int i = 0; i < 6; ++i) f.add((std::string(nett_names[i]) + "_alt").c_str(), alt_price(shown[i]));
  for (int i = 0; i < 6; ++i) f.add(gross_names[i], gross[i]);
  f.add("value_gross", t.value_gross);
  for (int i = 0; i < 6; ++i) f.add((std::string(gross_names[i]) + "_alt").c_str(), alt_price(gross[i]));
  f.add("value_gross_alt", alt_value(t.value_gross));
  // With DA0659 both currency codes come from alt_curr_print_list; without it only the document
  // currency is declared and alt_currcode is not declared at all.
  if (UsingDA0659()) {
    f.add("currcode", alt_curr_print_list("", 'C', 0));
    f.add("alt_currcode", alt_curr_print_list("", 'A', 0));
  } else {
    f.add("currcode", column(run.doc_curr));
  }
  // The line value follows the same choice as the unit prices, so that price and value on one line
  // are both gross or both nett.
  const char* value = inclusive ? t.value_gross : t.value_nett;
  f.add("value_nett", value);
  f.add("value_nett_alt", alt_value(value));
}

// Amounts are taken as already formatted in run.ln_text; only the _alt twins and the VAT
// description are worked out here.
void discounts_and_vat(invoice_run& run, print_fields& f) {
  invoice_line_texts& t = run.ln_text;
  f.add("unit_weight", t.unit_weight);
  f.add("weight", t.weight);
  f.add("disc_percent", t.disc_percent);
  f.add("discamt", t.discamt);
  f.add("tr_discamt", t.tr_discamt);
  f.add("pr_discamt", t.pr_discamt);
  f.add("discamt_alt", alt_price(t.discamt));
  f.add("tr_discamt_alt", alt_price(t.tr_discamt));
  f.add("pr_discamt_alt", alt_price(t.pr_discamt));
  const std::string code = column(run.line.vat_code);
  f.add("vatcod", code);
  f.add("vatcod_desc", vat_code_desc(run, code.c_str()));
  f.add("vatamt", t.vatamt);
  f.add("vatamt_alt", alt_value(t.vatamt));
  f.add("vatpc", t.vatpc);
}

// The order section of the line (original orders with sections): its
// original-order link names it; a link other than the last line's reads its
// row (blank when missing), and a line without a link has none.
void section_fields(invoice_run& run, print_fields& f) {
  // The last link and its section row are kept in run.print between lines, so consecutive lines of
  // one section cost a single read.
  invoice_print_state& p = run.print;
  char link[32] = "";
  const std::string line_key = opdet_key_of(run.line);
  // A negative handle means the link table is not open, and the test order keeps it from being
  // read then. Clearing the kept link as well as the row makes the next linked line read its
  // section afresh.
  if (run.h_oporigx < 0 || !orig_link_of_line(run.h_oporigx, line_key.c_str(), link)) {
    p.section_link.clear();
    p.section = opsect_rec{};
  } else if (p.section_link != link) {
    // The link is stored before the read, so a section without a row is not looked up again for
    // the following lines with the same link.
    p.section_link = link;
    p.section = opsect_rec{};
    char key[121];
    std::snprintf(key, sizeof key, "%s", link);
    // Blanked again on failure, so that nothing a failed read may have put in the row gets
    // printed.
    if (!opsect_read(1, 1, run.h_opsect, key, &p.section)) p.section = opsect_rec{};
  }
  const opsect_rec& s = p.section;
  // The section's name is what follows the first 10 characters of the link: a link of 14
  // characters gives its last 4. The size test also keeps substr from throwing on a link shorter
  // than 10.
  f.add("section", p.section_link.size() > 10 ? trim_right(p.section_link.substr(10)) : std::string());
  for (int n = 0; n < 4; ++n) f.add(("sect_desc" + std::to_string(n + 1)).c_str(), column(s.description[n]));
  f.add("sect_status", column(s.status));
  f.add("sect_prom", column(s.promise_date));
  f.add("sect_due", column(s.due_date));
  f.add("sect_ship", column(s.shipped_date));
}

// Applies only to orders with status 'C', where a line can come from another order than the one in
// run.head.
void original_customer(invoice_run& run, print_fields& f) {
  if (run.head.status[0] != 'C') return;
  // print_field_exists gives -1 when the form has the field, so this leaves only when neither
  // field is on it, sparing the header read for each line. One of the two is enough to go on.
  if (print_field_exists("print_form3", "orig_cust_code") != -1 &&
      print_field_exists("print_form3", "orig_cust_name") != -1)
    return;
  ophead_rec original{};
  // When the original order is not found, neither field is declared.
  if (!order_header_read(column(run.line.orig_ordno).c_str(), &original)) return;
  f.add("orig_cust_code", column(original.customer));
  f.add("orig_cust_name", column(original.address[0]));
}

// The line's surcharge (DA0690): its percentage, the surcharge indicator of
// its excise code's surcharge row as the line's posting read it (blank
// without a code or a row; a row that could not be read has failed the
// document, which leaves the spool), the surcharge amount and the
// assessable value.
void surcharge_fields(invoice_run& run, print_fields& f) {
  const opdet_xstruct& x = run.line_x;
  const ceexcod_xstruct* row = line_surcharge_row(run);
  // A null row becomes a zeroed one, so the indicator below prints blank without a separate
  // branch.
  const ceexcod_xstruct surcharge = row ? *row : ceexcod_xstruct{};
  char percent[32], amount[32], assessable[32];
  // The percentage has two fixed decimals, 12.5 giving "12.50", while the two amounts follow the
  // document's own format.
  std::snprintf(percent, sizeof percent, "%.2f", x.surcharge_perc);
  std::snprintf(amount, sizeof amount, run.doc_fmt, x.surcharge);
  std::snprintf(assessable, sizeof assessable, run.doc_fmt, x.assessable_value);
  f.add("surcharge_perc", percent);
  f.add("surcharge_ind", column(surcharge.percent_kind, 2));
  f.add("surcharge", amount);
  f.add("assessable_value", assessable);
}

}  // namespace

// Runs before the block is printed, and its count tells the caller how many fields to print.
// Helpers outside print_fields number their fields through f.counter(), so they continue the same
// sequence and must be called between restart and count.
int line_block_fields(invoice_run& run, print_fields& f, bool bundle_component) {
  const opdet_rec& l = run.line;
  f.restart();
  f.add("product", column(l.product));
  // Declared only when the form has the field, -1 meaning that it does.
  if (print_field_exists("print_form3", "order_line_number") == -1) f.add("order_line_number", column(l.lineno));
  f.add("desc", column(l.description));
  f.add("long_description", column(l.description2));
  // The run opens the section table when it prints sections.
  if (run.h_opsect >= 0) section_fields(run, f);
  f.add("unit_tr", column(l.unit));
  invoice_line_texts& t = run.ln_text;
  f.add("qty_delv_st", t.qty_delv_st);
  f.add("qty_delv_tr", t.qty_delv_tr);
  f.add("qty_ord_st", t.qty_ord_st);
  f.add("qty_ord_tr", t.qty_ord_tr);
  f.add("back_st", t.back_st);
  f.add("back_tr", t.back_tr);
  f.add("original_st", t.original_st);
  f.add("original_tr", t.original_tr);
  prices(run, f, bundle_component);
  discounts_and_vat(run, f);
  f.add("product_group_a", column(l.analysis_a));
  f.add("product_group_b", column(l.analysis_b));
  f.add("product_group_c", column(l.analysis_c));
  f.add("vatind", column(l.vat_ind));
  f.add("orig_ord_no", column(l.orig_ordno));
  original_customer(run, f);
  f.add("unit_st", column(run.stock.unit));
  f.add("dt_vehicle_ref", column(l.dt_vehicle_ref));
  if (run.pl_price) f.add("pricing_unit", column(l.alt_unit));
  const foreign_texts foreign = read_foreign_texts(run);
  f.add("foreign_long", foreign.product_long);
  f.add("foreign_short", foreign.product_short);
  f.add("short_for_unit", foreign.unit_short);
  f.add("long_for_unit", foreign.unit_long);
  // A blank warehouse marks a service line, whose codes are looked up by unit type and product.
  if (trim_right(column(l.warehouse)).empty())
    service_ean_fields(f.counter(), service_unit_type, l.warehouse, l.product);
  else
    product_ean_fields(f.counter(), l.warehouse, l.product);
  std::string own[3];
  if (customer_product(run, own)) {
    f.add("cu_product", own[0]);
    f.add("cu_description", own[1]);
    f.add("cu_ldescription", own[2]);
  }
  if (ec_trade_active() == -1) ec_line_fields(run, f);
  // Static, so the record still exists when the block is printed after this function has returned.
  // It also keeps the previous line's values, hence the reset on every call.
  static doc_stock_print_rec stock_print;
  stock_print = doc_stock_print_rec{};
  stock_print.stock = run.stock;
  doc_line_print_fields(&run.line, &stock_print, f.counter(), &run.line_x);
  if (UsingDA0690()) surcharge_fields(run, f);
  if (UsingDA0408()) f.add("customer_order_no", column(run.line_x.customer_order_no));
  return f.count();
}

// Empties every print text of the line except the two weights, which are saved around the reset
// and put back.
void line_print_texts_clear(invoice_run& run) {
  invoice_line_texts& t = run.ln_text;
  const int weight_size = sizeof t.unit_weight;
  char unit_weight[sizeof t.unit_weight], weight[sizeof t.weight];
  std::memcpy(unit_weight, t.unit_weight, weight_size);
  std::memcpy(weight, t.weight, sizeof weight);
  t = invoice_line_texts{};
  std::memcpy(t.unit_weight, unit_weight, weight_size);
  std::memcpy(t.weight, weight, sizeof weight);
  // The stock row is blanked only with DA0743; otherwise the previous one stays in run.stock,
  // which unit_st and the stock print record are taken from.
  if (!UsingDA0743()) return;
  run.stock = stock_rec{};
}
