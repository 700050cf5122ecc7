// The quotation document: one quotation (L700) and its page header (L800),
// its lines with their tax, nett and gross figures, its value discount and
// its totals.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/printing/charge_print.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/totals/oi_order_tax.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/tax/line_tax_forms.h"
#include "src/invoicing/documents/client_vat_fields.h"
#include "src/invoicing/items/ean_codes.h"
#include "src/invoicing/order_docs/doc_texts.h"
#include "src/invoicing/order_docs/quote_run.h"
#include "src/invoicing/print/line_item_texts.h"
#include "src/invoicing/print/payment_method_fields.h"
#include "src/orderentry/shipping/no_ds_warehouse.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/australian/australian_tax_header.h"
#include "src/tax/ec/ec_item_states.h"
#include "src/tax/excise/excise_discount.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Prints one quotation as a series of form blocks. quote_print clears the quotation's totals,
// reads the accounts and VAT numbers the page header shows, starts the page, then walks the lines,
// applies the value discount and prints the totals; the order matters because the totals are built
// up on the way. Data travels through the shared quote_run: figures become texts, the texts are
// gathered in its field list, and the list is sent to a form. quote_page_header builds the top of
// a page from the same state and tells the first page from later ones by a flag.
constexpr int quote_opdett_file = 253;
constexpr int quote_ec_header_kind = 8;
constexpr int quote_service_unit_type = 6;

// Both conditions are needed: a sale type of -1 does not count while the switch is off. The line
// fields, the run's nett and the totals all ask here, which keeps the three in step.
bool quote_inclusive(const quote_run& run) { return UsingDA0418() && aus_sale_type_i(&run.head) == -1; }

// The cast to unsigned char comes first because toupper is undefined for negative values other
// than EOF.
char quote_upper(const char* field) { return static_cast<char>(std::toupper(static_cast<unsigned char>(field[0]))); }

// The VAT numbers printed in the header: of the statement account (not
// with distribution units, whose header shows the statement block), else
// the invoice account, else the order's customer.
struct quote_vat_numbers {
  std::string registration, exemption;
};
// One static copy, holding one quotation's numbers at a time: quote_print has it filled before the
// page starts, and the first page's header reads it.
quote_vat_numbers& quote_doc_vat_numbers() {
  static quote_vat_numbers numbers;
  return numbers;
}

void quote_doc_read_vat_numbers(quote_run& run) {
  const ophead_rec& h = run.head;
  const char* account = !blank_text(h.customer_stat, 8) && !run.distribution ? h.customer_stat
                        : !blank_text(h.customer_inv, 8) ? h.customer_inv
                                                         : h.customer;
  slcust_rec row{};
  quote_vat_numbers& numbers = quote_doc_vat_numbers();
  // Cleared before the read, so that a customer not found leaves both numbers blank instead of
  // those of the previous quotation.
  numbers = {};
  if (doc_customer_read(run, account, row)) numbers = {column(row.registration), column(row.vat_exemption_no)};
}

// The texts of one line, kept until its block has printed.
struct quote_line_texts {
  std::string quantity, st_quantity, discount;
  line_price_tax_texts prices{};
  std::string nett_value, gross_value;
  std::string vat_amount, supvat_amount, totvat_amount, vat_rate, supvat_rate;
  std::string excise_amount, excise_rate;
  char ssd_state[4] = "", commodity[16] = "";
};

// The nett fields of a line of an order that is not tax-inclusive.
void quote_nett_fields(quote_run& run, const quote_line_texts& t, const foreign_texts& foreign,
                       const std::string (&codes)[3]) {
  print_fields& f = run.fields;
  const line_price_tax_texts& p = t.prices;
  const bool languages = !blank(run.company_language) || run.customer_language;
  f.add("nett_value", t.nett_value);
  f.add("short_for_unit", languages ? foreign.unit_short : "");
  f.add("long_for_unit", languages ? foreign.unit_long : "");
  f.add("nett_list_price", p.list_excl);
  f.add("nett_price", p.net_excl);
  f.add("pr_nett_list_price", p.saved_list_excl);
  f.add("pr_nett_price", p.saved_net_excl);
  f.add("st_nett_list_price", p.stock_list_excl);
  f.add("st_nett_price", p.stock_net_excl);
  const char* types[3] = {"011", "012", "013"};
  for (int n = 0; n < 3; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "analysis_%d_desc", n + 1);
    // The field is added with the switch on or off, with an empty text when off. The two arrays
    // run in parallel: n = 1 looks up the second analysis code under type "012" and fills
    // "analysis_2_desc".
    f.add(name, UsingDA0431() ? std::string(narrative_description(types[n], codes[n].c_str())) : std::string());
  }
  f.add("vat_amount", t.vat_amount);
  f.add("supvat_amount", t.supvat_amount);
  f.add("totvat_amount", t.totvat_amount);
  const bool india = LegalPaperIndia() != 0;
  f.add("excise_code", india ? column(run.line_ext.excise_code) : std::string());
  // Amount and rate need no test for India here: quote_line_print fills them only for Indian legal
  // paper, so they are empty otherwise.
  f.add("excise_amount", t.excise_amount);
  f.add("excise_rate", t.excise_rate);
}

void quote_line_fields(quote_run& run, const quote_line_texts& t, ean_set& eans, ean_rec& ean) {
  const opdet_rec& l = run.line;
  print_fields& f = run.fields;
  const line_price_tax_texts& p = t.prices;
  // The list belongs to the run and is shared with the other blocks, so it is restarted before the
  // first field of this one.
  f.restart();
  f.add("warehouse", column(l.warehouse));
  f.add("product", column(l.product));
  f.add("description", column(l.description2));
  doc_section_fields(run, f);
  f.add("quantity", t.quantity);
  f.add("st_quantity", t.st_quantity);
  f.add("discount", t.discount);
  f.add("gross_value", t.gross_value);
  f.add("pgroupa", column(l.analysis_a));
  f.add("pgroupb", column(l.analysis_b));
  f.add("pgroupc", column(l.analysis_c));
  f.add("units", column(l.unit));
  f.add("pricing_unit", run.pricing_unit_prices ? column(l.alt_unit) : std::string());
  f.add("gross_list_price", p.list_incl);
  f.add("gross_price", p.net_incl);
  f.add("pr_gross_list_price", p.saved_list_incl);
  f.add("pr_gross_price", p.saved_net_incl);
  f.add("st_gross_list_price", p.stock_list_incl);
  f.add("st_gross_price", p.stock_net_incl);
  f.add("vat_ind", column(l.vat_ind));
  const std::string codes[3] = {column(l.analysis_code_1), column(l.analysis_code_2), column(l.analysis_code_3)};
  for (int n = 0; n < 3; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "tranco%d", n + 1);
    f.add(name, codes[n]);
  }
  f.add("our_ssd_state", t.ssd_state);
  f.add("commodity_code", t.commodity);
  f.add("vat_code", column(l.vat_code));
  f.add("supvat_code", column(l.supp_vat_code));
  f.add("vat_rate", t.vat_rate);
  f.add("supvat_rate", t.supvat_rate);
  const foreign_texts foreign =
      line_foreign_texts(run.head, l, run.company_language.c_str(), run.customer_language);
  f.add("fdescription", foreign.product_long);
  f.add("fshort_desc", foreign.product_short);
  f.add("short_desc", column(l.description));
  std::string own[3];
  if (line_customer_product(run.head, l, own)) {
    // Each of the customer's own texts is added only when filled; an empty one adds no field at
    // all, where other fields here are added blank.
    if (!own[0].empty()) f.add("cu_product", own[0]);
    if (!own[1].empty()) f.add("cu_description", own[1]);
    if (!own[2].empty()) f.add("cu_ldescription", own[2]);
  }
  // On a tax-inclusive quotation the nett fields carry the inclusive figures, and the tax amounts
  // that quote_nett_fields adds are left out. A line of 100 with 10 tax shows 110 as both
  // nett_value and gross_value.
  if (quote_inclusive(run)) {
    f.add("nett_value", t.gross_value);
    f.add("nett_list_price", p.list_incl);
    f.add("nett_price", p.net_incl);
    f.add("pr_nett_list_price", p.saved_list_incl);
    f.add("pr_nett_price", p.saved_net_incl);
    f.add("st_nett_list_price", p.stock_list_incl);
    f.add("st_nett_price", p.stock_net_incl);
    f.add("sales_tax_inc", run.inclusive_text);
    f.add("tot_tax_inc", run.inclusive_text);
  } else {
    quote_nett_fields(run, t, foreign, codes);
  }
  if (run.distribution) {
    f.add("stock_unit", column(run.stock.unit));
    f.add("despatch_unit", column(run.stock.despatch_unit));
    f.add("sell_unit", column(run.stock.selling_unit));
  }
  const char type = l.line_type[0];
  // The EAN calls work on the field counter itself, so they must run before quote_block_print
  // takes the count. Line types other than these four get no EAN fields.
  if (type == 'S')
    ean_print_one(f.counter(), quote_service_unit_type, l.warehouse, l.product, &ean);
  else if (type == 'B' || type == 'P' || type == 'b')
    ean_print_set(f.counter(), l.warehouse, l.product, &eans);
}

void quote_block_print(quote_run& run, const char* block) {
  // Fourteen characters from order_no on, where the header and totals use a key of ten: the
  // charges asked for are the line's, not the order's.
  const std::string line_key(run.line.order_no, 14);
  if (run.charges) {
    cg_print_continuation state{};
    // A copy of the count is handed over, so the run's own count stays as it was; the header and
    // the totals pass the counter itself.
    int count = run.fields.count();
    CGPrintChargeLines("op", run.forms[1], block, run.classes, line_key.c_str(), "OPORD", &state, &count);
  } else {
    printout(block, run.fields.count());
  }
}

// The stock item of a product line (cleared for any other line).
void quote_stock_item(quote_run& run) {
  run.stock = stock_rec{};
  if (run.line.line_type[0] != 'P') return;
  char key[121];
  set_stock_key(key, run.line.warehouse, run.line.product);
  if (FileRead(stock_file, 1, "D", 1, key, 0, &run.stock, 0)) return;
  // A missing item is accepted and leaves a cleared record; any other read error goes to
  // doc_fatal.
  if (!dbstatus::no_row(*Geterrcode())) doc_fatal(run, *Geterrcode());
  run.stock = stock_rec{};
}

void quote_line_print(quote_run& run) {
  opdet_rec& l = run.line;
  quote_line_texts t;
  run.head_lp.lp_flags = lp_basis_2(run.head_lp.lp_flags);
  // Takes the line and the quotation's totals by address, so it runs before the tax texts below
  // are made. lines_total must be ready by then; quote_print works it out once, before the first
  // line.
  oi_add_line_tax(&run.head, &l, run.lines_total, &run.nett, &run.gross, &run.vat, &run.supp_vat, run.vat_decimals,
                  &run.head_lp, &run.line_lp, &run.further_tax, &run.line_ext, &run.excise, 0);
  // With a value of 100 and VAT of 10, an inclusive quotation adds 110 to the run's nett, any
  // other adds 100.
  run.run_nett += l.value + (quote_inclusive(run) ? l.vat_amount : 0);
  // A unit starting with "*" skips the quantities, unit prices, discount and stock item, whose
  // texts stay empty; the value and tax texts further down are still made.
  if (l.unit[0] != '*') {
    const std::string U = doc_number_format(unit_decimals(run.multi_unit > 0, column(l.unit).c_str(), l.unit_qty_dec,
                                                          l.unit_qty_dec, run.qty_decimals));
    // Factors 0 and 1 both count as no conversion. With a factor of 12, quantity shows
    // unit_qty_ordered and st_quantity shows qty_ordered; with 1, quantity shows qty_ordered and
    // st_quantity is filled only under no_unit_conversion.
    if (l.conv_factor != 0 && l.conv_factor != 1) {
      t.quantity = doc_number(U, l.unit_qty_ordered);
      t.st_quantity = doc_number(U, l.qty_ordered);
    } else {
      t.quantity = doc_number(U, l.qty_ordered);
      if (run.no_unit_conversion) t.st_quantity = t.quantity;
    }
    line_tax_texts(&t.prices, run.price_decimals, run.price_format.c_str(), &l, &run.head, &run.line_ext,
                   run.no_unit_conversion);
    if (!UsingDA0514()) t.discount = quote_discount_text(l, run.local_decimals);
    if (run.distribution && run.stock_installed) {
      // Must come before the block is built, since quote_line_fields takes the stock, despatch and
      // selling units from run.stock.
      quote_stock_item(run);
      doc_distribution_line(run);
    }
  }
  // Worked out again from price and quantity for the printed texts: 1.25 times 3 gives 3.75, and
  // with VAT of 0.75 and no supplementary VAT the gross text shows 4.50.
  l.value = vemoround(l.net_price * l.qty_ordered, run.vat_decimals, 0);
  t.nett_value = doc_number(run.value_format, l.value);
  t.gross_value = doc_number(run.value_format, l.value + l.vat_amount + l.svat_amount);
  if (run.ec_fields) ec_line_state_commodity(&l, t.ssd_state, t.commodity);
  t.vat_amount = doc_number(run.value_format, l.vat_amount);
  t.supvat_amount = doc_number(run.value_format, l.svat_amount);
  t.totvat_amount = doc_number(run.value_format, l.vat_amount + l.svat_amount);
  t.vat_rate = doc_number(run.value_format, l.vat_rate);
  t.supvat_rate = doc_number(run.value_format, l.supp_vat_rate);
  if (LegalPaperIndia()) {
    t.excise_amount = doc_number(run.value_format, run.line_ext.excise_amount);
    t.excise_rate = doc_number(run.value_format, run.line_ext.excise_rate);
  }
  // The line type is tested before the bundle link, so a "B" or "b" line takes "detail_bh" even
  // when its link is filled. The technical texts below repeat the same choice with their own block
  // names.
  const char* block = quote_upper(l.line_type) == 'B'  ? "detail_bh"
                      : !blank_text(l.bundle_link, 5) ? "detail_bd"
                                                      : "detail";
  // Declared outside the callback, so that the addresses given to the EAN calls stay valid until
  // the block has been printed.
  ean_set eans{};
  ean_rec ean{};
  doc_print_fitted(run, [&] {
    quote_line_fields(run, t, eans, ean);
    quote_block_print(run, block);
  });
  if (run.header_texts) doc_extra_texts_print(run, block);
  if (run.charges) {
    doc_charge_section_print(run, "op", run.forms[1], "D", std::string(l.order_no, 14));
  }
  if (run.stock_installed) {
    const char* tech = quote_upper(l.line_type) == 'B'  ? "detail_line_bh"
                       : !blank_text(l.bundle_link, 5) ? "detail_line_bd"
                                                       : "detail_line";
    doc_tech_texts_print(run, tech);
  }
}

void quote_comment_print(quote_run& run) {
  const std::string warehouse = column(run.line.warehouse);
  // Comments of these warehouses print nothing, though the line has already passed the weight and
  // section steps of quote_lines_print.
  if (warehouse == "dx" || warehouse == "dd" || no_ds_warehouse(run.line.warehouse) != 0) return;
  const std::string text = column(run.line.description2);
  doc_print_fitted(run, [&] { printfld("comment_line", "comment", text.c_str(), 0); });
}

void quote_lines_print(quote_run& run) {
  doc_for_each_line(run, LegalPaperIndia() ? quote_opdett_file : 0, [&] {
    // Cleared for each line, so that a line without a legal-paper record does not take over the
    // one before it.
    run.line_lp = opdetl_rec{};
    std::string line_key(run.line.order_no, 14);
    // A failed read is fatal only in legal-paper mode and only when it is more than a missing row;
    // otherwise the line goes on without the record.
    if (!lp_read(1, 0, line_key.data(), 0, &run.line_lp, lp_record::order_line) && LegalPaperMode() &&
        !dbstatus::no_row(*Geterrcode()))
      doc_fatal(run, *Geterrcode());
    // An overflow left by the previous block is settled here, once another line is known to
    // follow, and before that line's section and block are printed.
    doc_pending_overflow(run);
    // A weight of 2.5 with 4 ordered offers 10 to the total; line_value_for_total decides what is
    // counted.
    run.total_weight += line_value_for_total(&run.line, run.line.weight * run.line.qty_ordered);
    doc_line_section(run);
    if (run.line.line_type[0] == 'C')
      quote_comment_print(run);
    else
      quote_line_print(run);
  });
}

// The excise of the value discount (Indian legal paper), by the excise
// class of the invoice customer.
void quote_discount_excise(quote_run& run) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", std::string(row_text(run.head.customer_inv)).c_str());
  slcust_rec customer{};
  slcust_xstruct classes{};
  // Names the extension file for the read that follows, which fills classes, so it has to come
  // first. A customer not on file is no error: the split is still made.
  FXSelect(slcust_file_no, slcustt_file);
  if (!FileReadx(slcust_file_no, 0, -1, "D", 1, key, 0, &customer, &classes, 0, 0, sizeof classes) &&
      !dbstatus::no_row(*Geterrcode()))
    doc_fatal(run, *Geterrcode());
  split_vat_excise(&run.head, &run.gross, &run.excise, run.vat_decimals, &classes);
}

void quote_value_discount(quote_run& run) {
  const double discount = run.head.order_discount;
  // Leaves before the pending overflow is settled, so a quotation without a discount starts no
  // page for it and keeps the totals its lines gave.
  if (discount == 0) return;
  doc_pending_overflow(run);
  const std::string amount = doc_number(run.value_format, discount);
  if (run.charges) {
    doc_charge_section_print(run, "op", run.forms[1], "S", doc_key(run.head.order_no, 10));
  } else {
    doc_print_fitted(run, [&] {
      printfld("value_discount", "discount_msg", fmsg("order_value_discount", 0), "order_discount", amount.c_str(),
               0);
    });
  }
  // The discount is added, so a reduction is held as a negative amount: -10 takes a nett of 200 to
  // 190. The gross is changed before the tax calls below, which receive its address.
  run.nett += discount;
  run.run_nett += discount;
  run.gross += discount;
  oi_discount_vat(&run.head, &run.gross, &run.vat, run.vat_decimals, &run.head_ext);
  if (LegalPaperIndia()) quote_discount_excise(run);
}

void quote_totals(quote_run& run) {
  print_fields& f = run.fields;
  // Refreshes the date and time buffers that spool_date and spool_time are taken from below.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  char page[16];
  std::snprintf(page, sizeof page, "%d", run.page);
  f.restart();
  f.add("gross_value", doc_number(run.value_format, run.gross));
  f.add("page_count", page);
  f.add("spool_date", Getsysdate());
  f.add("spool_time", Getsystime());
  f.add("currcode", run.currency_code);
  // Follows the rule of the line block: an inclusive quotation shows the gross as its nett value
  // and adds no tax totals.
  if (quote_inclusive(run)) {
    f.add("nett_value", doc_number(run.value_format, run.gross));
    f.add("tot_tax_inc", run.inclusive_text);
  } else {
    f.add("nett_value", doc_number(run.value_format, run.nett));
    f.add("total_vat_amount", doc_number(run.value_format, run.vat));
    f.add("total_supvat_amount", doc_number(run.value_format, run.supp_vat));
    f.add("total_excise", LegalPaperIndia() ? doc_number(run.value_format, run.excise) : std::string());
  }
  doc_distribution_fields(run, f);
  if (run.charges) {
    cg_print_continuation state{};
    const std::string order_key = doc_key(run.head.order_no, 10);
    CGPrintChargeLines("op", run.forms[2], "total_line", run.classes, order_key.c_str(), "OPORD", &state,
                       f.counter());
  } else {
    printout("total_line", f.count());
  }
}

}  // namespace

std::string quote_discount_text(const opdet_rec& l, int local_decimals) {
  // Tested first, so a unit discount wins even at a zero price; a discount of 5 gives -5.
  if (l.unit_discount != 0) return encnum(-l.unit_discount);
  if (l.unit_net_price == 0) return fmsg("free_of_charge", 0);
  if (l.unit_net_price == l.unit_list_price) return "";
  // A list price of 80 and a nett price of 60 give 20 * 100 / 80 = 25. The zero test protects the
  // division; a line with no list price goes on to the special-price percentage.
  if (l.abs_discount[0] == 'Y' && l.unit_list_price != 0)
    return encnum(vemoround((l.unit_list_price - l.unit_net_price) * 100 / l.unit_list_price, local_decimals, 0));
  char text[32] = "";
  oi_special_price_pct(text, l.unit_list_price, l.unit_net_price, 0);
  return text;
}

// Writes up to 4 and 16 bytes, terminators included, so the caller's buffers must be at least that
// large, as those in quote_line_texts are.
void ec_line_state_commodity(const opdet_rec* line, char* state, char* commodity_code) {
  const bool product = line->line_type[0] == 'P';
  char key[32];
  // The key's form and the item kind passed below must agree: warehouse and product for a stock
  // product, the product code alone, padded to 20, for anything else.
  if (product)
    set_stock_key(key, line->warehouse, line->product);
  else
    std::snprintf(key, sizeof key, "%-20.20s", line->product);
  stocke_rec item{};
  char found_state[4] = "";
  ec_item_ssd_state(&item, found_state, key, product ? ec_item_kind::stock_product : ec_item_kind::sales_service);
  const std::string own = trimmed_right(found_state);
  std::snprintf(state, 4, "%s", own.empty() ? ec_state() : own.c_str());
  std::snprintf(commodity_code, 16, "%s", column(item.commodity_code).c_str());
}

void quote_print(quote_run& run) {
  run.calls.enter("L700");
  run.first_page = true;
  run.pending_overflow = false;
  // Only the quotation's own figures are cleared; run_nett and run_gross add up over the whole run
  // and must be left alone here.
  run.nett = run.gross = run.vat = run.supp_vat = run.excise = run.further_tax = run.total_weight = 0;
  for (double& total : run.unit_totals) total = 0;
  run.inclusive_text = fmsg("inclusive", 0);
  // This read and the two after it come before doc_new_page, so that the page header finds its
  // account data ready.
  quote_doc_read_vat_numbers(run);
  doc_invoice_customer(run);
  doc_statement_block(run);
  // The setting's decimals apply only when the customer has no currency of its own; otherwise
  // vat_decimals stays as it was on entry.
  if (run.vat_round_given && blank_text(run.customer.currency, 3)) run.vat_decimals = run.vat_round_decimals;
  doc_new_page(run);
  run.lines_total = order_lines_total(run.head.order_no, FileHandle(opdet_file, 1));
  if (run.header_texts) doc_header_texts_print(run);
  quote_lines_print(run);
  quote_value_discount(run);
  // Added after the value discount, so that the run's gross includes it.
  run.run_gross += run.gross;
  quote_totals(run);
}

void quote_page_header(quote_run& run) {
  print_fields& f = doc_page_header_start(run);
  const ophead_rec& h = run.head;
  if (UsingDA0417()) payment_method_fields(h, run.head_ext, f, false);
  f.add("order_number", column(h.order_no));
  f.add("invoice_ref", column(h.customer_inv));
  f.add("customer_number", column(h.customer));
  f.add("customer_name", column(run.customer.name));
  f.add("address_1", column(h.address[0]));
  f.add("date_received", column(h.date_received));
  // The order header's due_date serves as the last day a quotation is valid.
  f.add("date_valid_until", column(h.due_date));
  f.add("territory", column(h.territory));
  f.add("ind_class", column(h.class_));
  f.add("region", column(h.region));
  f.add("currcode", run.currency_code);
  if (UsingDA0399()) {
    f.add("delmeth_code", column(h.delmeth_code));
    f.add("delmeth_desc", narrative_description("002", column(h.delmeth_code).c_str()));
  }
  f.add("tranco1", column(h.tran_code1));
  f.add("tranco2", column(h.tran_code2));
  f.add("tranco3", column(h.tran_code3));
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  // Address, EC and VAT details go on the first page only. The flag is dropped at the end of this
  // branch, so later pages take the continued texts until quote_print sets it again.
  if (run.first_page) {
    f.add("customer_order", column(h.customer_order));
    doc_address_fields(run, f);
    if (UsingDA0820()) {
      f.add("ord_postcode", column(run.head_ext.postcode));
      f.add("cust_postcode", column(run.customer.postcode));
    }
    if (run.ec_fields) {
      opheade_rec ec{};
      const std::string key = doc_key(h.order_no, 10);
      ec_head_read(key.c_str(), &ec, quote_ec_header_kind, -1, 0);
      // A blank state in the EC record gives way to our own, and the registration number is then
      // looked up for the state that is printed.
      const std::string ours = blank_text(ec.our_vat_state, 3) ? std::string(ec_state()) : column(ec.our_vat_state);
      f.add("our_vat_state", ours);
      f.add("our_vat_regno", vat_reg_for_state(ours.c_str()));
      f.add("client_vat_state", column(ec.client_vat_state));
      f.add("client_vat_regno", column(ec.client_vat_reg));
      client_vat_fields(&h, f.counter());
    }
    f.add("spool_date", Getsysdate());
    f.add("spool_time", Getsystime());
    f.add("vat_registration_no", quote_doc_vat_numbers().registration);
    f.add("vat_exemption_no", quote_doc_vat_numbers().exemption);
    run.first_page = false;
  } else {
    const char* continued = fmsg("continued", 0);
    f.add("continued_msg_1", continued);
    f.add("continued_msg_2", continued);
  }
  if (run.distribution) {
    doc_statement_fields(run, f);
    f.add("date_promised", column(h.date_promised));
  }
  if (run.charges) {
    cg_print_continuation state{};
    const std::string order_key = doc_key(h.order_no, 10);
    CGPrintChargeLines("op", run.forms[0], "print_header_1", run.classes, order_key.c_str(), "OPORD", &state,
                       f.counter());
  } else {
    printout("print_header_1", f.count());
  }
}
