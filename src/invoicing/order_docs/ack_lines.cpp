// The lines of an acknowledgement.
#include "src/invoicing/order_docs/ack_lines.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/printing/charge_print.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/pricing/units/quantity_rounding.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/items/ean_codes.h"
#include "src/invoicing/order_docs/ack_run.h"
#include "src/invoicing/order_docs/doc_texts.h"
#include "src/invoicing/print/line_item_texts.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/orderentry/shipping/no_ds_warehouse.h"
#include "src/orderlines/original_orders/original_order_lines.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/pricing/nominal/narratives.h"
#include "src/release/order_links.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Prints the lines of one acknowledgement and adds them to the run's totals. ack_lines_print walks
// the lines, either as stored or summed through their original-order links, and hands each to the
// same callback, which writes the EDI row, adds the weight and prints a comment or a full line.
// For a full line, ack_line_print turns quantities and prices into texts, binds them as print
// fields and prints the block. The current line, its stock item, the formats and the totals all
// live in ack_run, so each step relies on what the earlier ones left there.
constexpr int ack_opdetr_file = 155;
constexpr int ack_service_unit_type = 6;

// The cast matters because toupper is undefined for negative values, which a plain char can hold.
// Only the first character of the field is looked at.
char ack_upper(const char* field) { return static_cast<char>(std::toupper(static_cast<unsigned char>(field[0]))); }

// The print texts of one line, kept until its block has printed.
struct ack_line_texts {
  // The valuation fills only the texts its unit mode uses; the others stay empty and are bound as
  // empty fields.
  std::string units, st_units;
  std::string order_quantity, quantity, alloc_qty, orig_quantity;
  std::string list_price, price, discount;
  std::string pr_list_price, pr_price, pr_discount;
  std::string st_quantity, st_alloc_qty, st_orig_quantity, st_list_price, st_price;
  std::string conv_fact, conv_op;
  std::string value;
};

// The stock unit of the line, with the decimals digit of the stock item
// copied into the line when the line has none; the item read when found.
bool ack_line_stock_unit(ack_run& run, std::string& stock_unit) {
  opdet_rec& l = run.line;
  // Cleared for each line, because the block later reads the despatch and selling units from here
  // and would otherwise show those of an earlier line's item.
  run.stock = stock_rec{};
  stock_unit = column(l.unit);
  if (l.line_type[0] == 'P' && run.stock_installed) {
    char key[121];
    set_stock_key(key, l.warehouse, l.product);
    if (!FileRead(stock_file, 1, "D", 1, key, 0, &run.stock, 0)) {
      // A missing stock item is accepted and the line keeps its own unit; any other table error
      // goes to doc_fatal.
      if (!dbstatus::no_row(*Geterrcode())) doc_fatal(run, *Geterrcode());
      run.stock = stock_rec{};
      return false;
    }
    stock_unit = column(run.stock.unit);
    // The digit is taken over only when line and item have the same unit, since the item's
    // decimals say nothing about quantities in another unit. A digit already on the line wins.
    if (!blank(stock_unit) && blank_text(l.qty_dec, 1) && trim_right(column(l.unit)) == trim_right(stock_unit) &&
        !blank_text(run.stock.qty_decimals, 1))
      l.qty_dec[0] = run.stock.qty_decimals[0];
    return true;
  }
  char key[121];
  // The service is looked up by the product code, blank-padded or cut to 20 characters.
  std::snprintf(key, sizeof key, "%-20.20s", l.product);
  opserv_rec service{};
  if (FileRead(opserv_file, 1, "D", 1, key, 0, &service, 0)) {
    if (!blank_text(service.unit, 10)) stock_unit = column(service.unit);
  } else if (!dbstatus::no_row(*Geterrcode())) {
    doc_fatal(run, *Geterrcode());
  }
  // False even when a service row was found: the result speaks only of the stock item, and
  // run.stock is still empty here.
  return false;
}

// The quantities and prices of the line in the run's unit mode.
void ack_line_valuation(ack_run& run, ack_line_texts& t) {
  opdet_rec& l = run.line;
  std::string stock_unit;
  // Must come before the formats below, as it may fill l.qty_dec, from which they take their
  // decimals.
  const bool item_found = ack_line_stock_unit(run, stock_unit);
  const int by_unit = run.multi_unit > 0;
  // S formats quantities in the stock unit and U those in the line's own unit, because the two can
  // have different decimals.
  const std::string S = doc_number_format(
      unit_decimals(by_unit, stock_unit.c_str(), l.qty_dec, l.qty_dec, run.qty_decimals));
  const std::string U = doc_number_format(
      unit_decimals(by_unit, column(l.unit).c_str(), l.unit_qty_dec, l.unit_qty_dec, run.qty_decimals));
  const std::string& Q = run.qty_format;
  const std::string& P = run.price_format;
  const bool back = l.order_line_status[0] == 'B';
  // A line with status 'B' shows its ordered quantity as order_quantity; any other line shows the
  // allocated one, and only when it is above zero.
  const bool ordering = back || l.qty_allocated > 0;
  // True only for a partial allocation: 4 of 10 counts, while 0 of 10 and 10 of 10 do not.
  const bool allocated_part = l.qty_allocated != 0 && l.qty_allocated != l.qty_ordered;
  // The original quantities stand at 459 (stock unit) and 499 (selling
  // unit) of the stored line.
  const double original_qty = l.tax_amount;
  if (run.pricing_unit_prices) {
    t.pr_list_price = doc_number(P, l.search_list_price);
    t.pr_price = doc_number(P, l.search_net_price);
    t.pr_discount = doc_number(P, l.search_discount);
  }
  // Selling units need a product line whose stock item was read and has both a selling unit and a
  // factor; the factor must not be zero because quantities are divided by it.
  const bool sell = l.line_type[0] == 'P' && run.multi_unit == -1 && item_found &&
                    !blank_text(run.stock.selling_unit, 11) && run.stock.selling_factor != 0;
  // A factor of 0 or 1 means there is nothing to convert, so such a line takes the plain branch at
  // the end.
  const bool multiple = run.multi_unit == 1 && l.conv_factor != 0 && l.conv_factor != 1;
  if (sell) {
    const double f = run.stock.selling_factor;
    // Quantities are divided by the factor and prices multiplied by it, so apart from rounding the
    // line is worth the same: 24 at 2.50 with factor 12 becomes 2 at 30.00.
    auto up = [&](double x) { return doc_number(Q, round_up_to_decimals(x / f, run.qty_decimals)); };
    if (ordering) t.order_quantity = up(back ? l.qty_ordered : l.qty_allocated);
    t.quantity = up(l.qty_ordered);
    t.list_price = doc_number(P, l.list_price * f);
    t.price = doc_number(P, l.net_price * f);
    if (original_qty > 0) t.orig_quantity = up(original_qty);
    t.units = t.st_units = column(run.stock.selling_unit);
  } else if (multiple) {
    if (ordering) t.order_quantity = doc_number(U, back ? l.unit_qty_ordered : l.unit_qty_allocated);
    t.quantity = doc_number(U, l.unit_qty_ordered);
    t.list_price = doc_number(P, l.unit_list_price);
    t.price = doc_number(P, l.unit_net_price);
    // The line is shown twice in this mode: the plain texts come from the unit_ fields, the st_
    // texts from the stock-unit fields.
    t.st_quantity = doc_number(S, l.qty_ordered);
    t.st_list_price = doc_number(P, l.list_price);
    t.st_price = doc_number(P, l.net_price);
    t.conv_fact = doc_number("%20.6f", l.conv_factor);
    t.conv_op = column(l.conv_operator);
    if (allocated_part) {
      t.alloc_qty = doc_number(U, l.unit_qty_allocated);
      t.st_alloc_qty = doc_number(S, l.qty_allocated);
    }
    if (original_qty > 0) {
      t.orig_quantity = doc_number(U, l.unit_tax_amount);
      t.st_orig_quantity = doc_number(S, original_qty);
    }
    t.units = column(l.unit);
    t.st_units = stock_unit;
  } else {
    if (ordering) t.order_quantity = doc_number(S, back ? l.qty_ordered : l.qty_allocated);
    t.quantity = doc_number(S, l.qty_ordered);
    t.list_price = doc_number(P, l.list_price);
    t.price = doc_number(P, l.net_price);
    // Without unit conversion the st_ texts repeat the plain ones, so a form that prints them
    // still gets figures; otherwise they stay empty in this branch.
    if (run.no_unit_conversion) {
      t.st_quantity = t.quantity;
      t.st_list_price = t.list_price;
      t.st_price = t.price;
    }
    // Set here even when nothing or everything is allocated, unlike in the branch above;
    // st_alloc_qty keeps to partial allocations.
    t.alloc_qty = doc_number(S, l.qty_allocated);
    if (run.no_unit_conversion && allocated_part) t.st_alloc_qty = t.alloc_qty;
    if (original_qty > 0) {
      t.orig_quantity = doc_number(S, original_qty);
      if (run.no_unit_conversion) t.st_orig_quantity = t.orig_quantity;
    }
    t.units = column(l.unit);
    t.st_units = stock_unit;
  }
}

// Chooses among three block names by the line's place in a bundle. The head test comes first, so a
// line of type 'B' or 'b' gets the head block even if it also carries a bundle link.
const char* ack_line_block(const opdet_rec& l, const char* bundle_head, const char* bundle_detail,
                           const char* plain) {
  if (ack_upper(l.line_type) == 'B') return bundle_head;
  if (!blank_text(l.bundle_link, 5)) return bundle_detail;
  return plain;
}

// Binds the detail block's fields in their order.
void ack_line_fields(ack_run& run, const ack_line_texts& t, ean_set& eans, ean_rec& ean) {
  const opdet_rec& l = run.line;
  print_fields& f = run.fields;
  // Starts the list again, so fields bound for an earlier block do not count towards this one.
  f.restart();
  f.add("warehouse", column(l.warehouse));
  f.add("product", column(l.product));
  f.add("description", column(l.description2));
  f.add("short_desc", column(l.description));
  f.add("value", t.value);
  f.add("value_alt", alt_curr_print_list(t.value.c_str(), 'D', -3));
  f.add("pgroupa", column(l.analysis_a));
  f.add("pgroupb", column(l.analysis_b));
  f.add("pgroupc", column(l.analysis_c));
  // Used twice: as analysis_code_1 to analysis_code_3 when one of the two switches is on, and as
  // tranco1 to tranco3 on every line.
  const std::string codes[3] = {column(l.analysis_code_1), column(l.analysis_code_2), column(l.analysis_code_3)};
  if (UsingDA0431() || UsingDA0399()) {
    const char* types[3] = {"011", "012", "013"};
    for (int n = 0; n < 3; ++n) {
      char name[24];
      std::snprintf(name, sizeof name, "analysis_%d_desc", n + 1);
      f.add(name, narrative_description(types[n], codes[n].c_str()));
    }
    for (int n = 0; n < 3; ++n) {
      char name[24];
      std::snprintf(name, sizeof name, "analysis_code_%d", n + 1);
      f.add(name, codes[n]);
    }
  }
  const foreign_texts foreign =
      line_foreign_texts(run.head, l, run.company_language.c_str(), run.customer_language);
  // The foreign unit texts are bound empty unless the company has a language or the customer's
  // language is in use.
  const bool languages = !blank(run.company_language) || run.customer_language;
  f.add("units", t.units);
  f.add("short_for_unit", languages ? foreign.unit_short : "");
  f.add("long_for_unit", languages ? foreign.unit_long : "");
  f.add("orig_quantity", t.orig_quantity);
  f.add("order_quantity", t.order_quantity);
  f.add("quantity", t.quantity);
  f.add("alloc_qty", t.alloc_qty);
  f.add("list_price", t.list_price);
  f.add("list_price_alt", alt_curr_print_list(t.list_price.c_str(), 'D', -3));
  f.add("discount", t.discount);
  f.add("discount_alt", trimmed_left(alt_curr_print_list(t.discount.c_str(), 'D', -3)).substr(0, 81));
  f.add("price", t.price);
  f.add("price_alt", alt_curr_print_list(t.price.c_str(), 'D', -3));
  if (run.pricing_unit_prices) {
    f.add("pricing_unit", column(l.alt_unit));
    f.add("pricing_unit_desc", pricing_unit_description(run.multi_unit > 0, column(l.alt_unit).c_str()));
    f.add("pr_list_price", t.pr_list_price);
    f.add("pr_discount", t.pr_discount);
    f.add("pr_price", t.pr_price);
    f.add("pr_list_price_alt", alt_curr_print_list(t.pr_list_price.c_str(), 'D', -3));
    f.add("pr_discount_alt", alt_curr_print_list(t.pr_discount.c_str(), 'D', -3));
    f.add("pr_price_alt", alt_curr_print_list(t.pr_price.c_str(), 'D', -3));
  }
  f.add("conv_fact", t.conv_fact);
  f.add("conv_op", t.conv_op);
  f.add("st_orig_quantity", t.st_orig_quantity);
  f.add("st_quantity", t.st_quantity);
  f.add("st_alloc_qty", t.st_alloc_qty);
  f.add("st_list_price", t.st_list_price);
  f.add("st_list_price_alt", alt_curr_print_list(t.st_list_price.c_str(), 'D', -3));
  f.add("st_price", t.st_price);
  f.add("st_price_alt", alt_curr_print_list(t.st_price.c_str(), 'D', -3));
  f.add("st_units", t.st_units);
  if (run.distribution) {
    f.add("despatch_unit", column(run.stock.despatch_unit));
    f.add("sell_unit", column(run.stock.selling_unit));
  }
  const char type = l.line_type[0];
  // The type is compared with case here, and a line of a type not named gets no EAN fields.
  if (type == 'S')
    ean_print_one(f.counter(), ack_service_unit_type, l.warehouse, l.product, &ean);
  else if (type == 'B' || type == 'P' || type == 'b')
    ean_print_set(f.counter(), l.warehouse, l.product, &eans);
  f.add("fdescription", foreign.product_long);
  f.add("fshort_desc", foreign.product_short);
  std::string own[3];
  if (line_customer_product(run.head, l, own)) {
    // Each of the customer's own texts is bound only when it has content, so these fields can be
    // absent, not merely empty.
    if (!own[0].empty()) f.add("cu_product", own[0]);
    if (!own[1].empty()) f.add("cu_description", own[1]);
    if (!own[2].empty()) f.add("cu_ldescription", own[2]);
  }
  // Bound even when ship dates are off, as an empty text, so the form finds the field either way.
  f.add("crsd", run.ship_dates ? column(l.crsd) : std::string());
  if (run.orig_links) f.add("line_no", run.orig_line_no);
  doc_section_fields(run, f);
  if (run.po_back) {
    optopo_rec link{};
    const std::string line_key(l.order_no, 14);
    const bool linked = read_b2b_link(line_key.c_str(), 1, &link) != 0;
    // Stays empty when the line has no purchase order link or when the dates of those orders are
    // not wanted.
    f.add("ssd", linked && run.po_ship_dates ? column(link.ship_date) : std::string());
  }
  for (int n = 0; n < 3; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "tranco%d", n + 1);
    f.add(name, codes[n]);
  }
  if (RBInstalled()) {
    // These values come from the line's extension record, which has to belong to the same line as
    // run.line.
    const opdet_xstruct& x = run.line_ext;
    f.add("contract_number", column(x.contract_number), 1);
    f.add("coverage_group", column(x.coverage_group), 1);
    f.add("system_number", column(x.system_number), 1);
    f.add("main_component", column(x.main_component), 1);
    f.add("model_number", column(x.model_number), 1);
  }
}

// The detail block of the line, with its charge lines when charges are on.
void ack_line_block_print(ack_run& run, const char* block) {
  const std::string line_key(run.line.order_no, 14);
  if (run.charges) {
    cg_print_continuation state{};
    // A local copy of the field count: the call gets its address, and a change made there does not
    // reach run.fields.
    int count = run.fields.count();
    CGPrintChargeLines(Getc_appid(), "print_form_2", block, run.classes, line_key.c_str(), "OPORD", &state, &count);
  } else {
    printout(block, run.fields.count());
  }
}

// Handles one line that is not a comment. The totals are raised outside the print callback, so
// they do not depend on how the block gets printed, and the texts must be complete before the
// callback binds them.
void ack_line_print(ack_run& run) {
  opdet_rec& l = run.line;
  ack_line_texts t;
  run.order_value += line_value_for_total(&l, l.value);
  run.run_total += line_value_for_total(&l, l.value);
  // A unit starting with '*' marks a line without quantities, prices or discount; their texts stay
  // empty and only the value is formatted.
  if (l.unit[0] != '*') {
    ack_line_valuation(run, t);
    t.discount = ack_discount_text(l);
    doc_distribution_line(run);
  }
  // Adds the quantity as printed, in the printed unit and after rounding: 24 pieces shown as 2
  // boxes add 2. An empty text adds 0.
  run.total_qty += std::atof(t.quantity.c_str());
  // A bundle component prints without a value; this test does not touch the totals already raised
  // above.
  const bool component = l.line_type[0] == 'b' || ack_upper(l.bundle_link) == 'B';
  if (!component) t.value = doc_number(run.value_format, l.value);
  ean_set eans{};
  ean_rec ean{};
  const char* block = ack_line_block(l, "bundle_head", "bundle_detail", "detail");
  // Binding and printing go in as one step, so the field list holds this line's fields when its
  // block prints.
  doc_print_fitted(run, [&] {
    ack_line_fields(run, t, eans, ean);
    ack_line_block_print(run, block);
  });
  if (run.header_texts) doc_extra_texts_print(run, "comment_line");
  if (run.charges) {
    doc_charge_section_print(run, Getc_appid(), "print_form_2", "D", std::string(l.order_no, 14));
  }
  if (run.stock_installed)
    doc_tech_texts_print(run, ack_line_block(l, "detail_line_bh", "detail_line_bd", "detail_line"));
}

// Recognises two kinds of generated comment by their first ten characters and turns them into
// message texts of at most 40 characters; any other comment prints its longer description
// unchanged.
std::string ack_comment_text(const opdet_rec& l) {
  const std::string short_desc = column(l.description);
  // The match ensures at least ten characters, so substr(10, 10) cannot throw. "Back
  // orderAB12345678" passes "AB12345678" to the message.
  if (short_desc.compare(0, 10, "Back order") == 0)
    return std::string(fmsg("back_order_to_follow", short_desc.substr(10, 10).c_str(), 0)).substr(0, 40);
  // Here the marker stands in the first analysis code, and the other fields of the line carry the
  // values for the message.
  if (column(l.analysis_code_1).compare(0, 10, "Fully back") == 0)
    return std::string(fmsg("prod_full_backord", column(l.analysis_code_2).c_str(), column(l.product).c_str(),
                            short_desc.c_str(), column(l.line_ref).c_str(), 0))
        .substr(0, 40);
  return column(l.description2);
}

void ack_comment_print(ack_run& run) {
  const std::string warehouse = column(run.line.warehouse);
  // Comments in these warehouses are not printed, though the caller has already handled the line's
  // weight and section.
  if (warehouse == "dx" || warehouse == "dd" || no_ds_warehouse(run.line.warehouse) != 0) return;
  const std::string text = ack_comment_text(run.line);
  doc_print_fitted(run, [&] { printfld("comment_line", "comment", text.c_str(), 0); });
}

}  // namespace

std::string ack_discount_text(opdet_rec& l) {
  // A stored -12.5 is shown as 12.5.
  if (l.discount < 0) return encnum(-l.discount);
  // Past this point the discount is exactly zero, and the prices alone decide the text.
  if (l.discount != 0) return "";
  if (l.net_price == 0) return fmsg("free_of_charge", 0);
  if (l.net_price == l.list_price) return "";
  // List price 80 and net price 60 give (80 - 60) * 100 / 80 = 25. The list price must not be
  // zero, as it is the divisor. The line's discount is left at zero in this case.
  if (l.abs_discount[0] == 'Y' && l.list_price != 0)
    return encnum((l.list_price - l.net_price) * 100 / l.list_price);
  char text[32] = "";
  // Changes the caller's line: once a percentage other than zero is stored, a second call for the
  // same line takes one of the first two returns instead.
  l.discount = oi_special_price_pct(text, l.list_price, l.net_price, 0);
  return text;
}

namespace {

// The lines of an original order through its links: each original line
// once, as the sum of its parts.
void ack_original_lines(ack_run& run, const std::function<void()>& each) {
  const int links = FileHandle(oporigx_file, 1);
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", run.head.order_no);
  // Kept apart from key, which is handed to the reads below, so the loop can still tell which
  // order it belongs to.
  const std::string order(key, 10);
  oporigx_rec row{};
  // The result is not tested: this read only sets the position by order number, and the next_by
  // read supplies the first link.
  origx_read(origx_type::exact_by, 2, links, key, &row);
  if (!origx_read(origx_type::next_by, 2, links, key, &row)) {
    if (!dbstatus::no_row(*Geterrcode())) doc_fatal(run, *Geterrcode());
    // An order without links prints no lines at all here; there is no fallback to its stored
    // lines.
    return;
  }
  std::string original(row.original_line, strnlen(row.original_line, 14));
  // The first ten characters of a line key are the order number, so the loop ends at the first
  // original line of another order.
  while (order.compare(0, 10, original, 0, 10) == 0) {
    char line_key[16] = "", next_key[16] = "", marker = ' ';
    // Fills run.line and run.line_ext with the summed line and next_key with the original line to
    // go on with, so several parts lead to one printed line.
    if (!orig_line_sum(original.c_str(), links, FileHandle(opdet_file, 1), &run.line, line_key, next_key, &marker,
                       &run.line_ext)) {
      if (!dbstatus::no_row(*Geterrcode())) doc_fatal(run, *Geterrcode());
      return;
    }
    // The part after the ten-character order number: "00000123450020" gives line number "0020".
    run.orig_line_no = original.size() > 10 ? original.substr(10) : std::string();
    each();
    original = std::string(next_key, strnlen(next_key, 14));
    // A blank next key means no original line is left.
    if (blank(original)) return;
  }
}

}  // namespace

void ack_lines_print(ack_run& run) {
  const std::function<void()> each = [&] {
    // Comment lines get no EDI row. The row is written before printing, since ack_line_print may
    // alter the line, for example its discount.
    if (run.edi_order && run.line.line_type[0] != 'C') {
      const int written = ack_edi_write_detail(run.edi, run.head, run.line);
      if (written < 0) doc_fatal(run, written);
    }
    // Comes before this line's section and block, so an overflow still pending is dealt with
    // first.
    doc_pending_overflow(run);
    // The line's weight times the ordered quantity goes through the same function as the line's
    // value. Comment lines pass here too.
    run.total_weight += line_value_for_total(&run.line, run.line.weight * run.line.qty_ordered);
    doc_line_section(run);
    if (run.line.line_type[0] == 'C')
      ack_comment_print(run);
    else
      ack_line_print(run);
  };
  // Both walks leave the line in run.line before calling back, so the callback need not know which
  // one is in use.
  if (run.orig_links)
    ack_original_lines(run, each);
  else
    doc_for_each_line(run, ack_opdetr_file, each);
}
