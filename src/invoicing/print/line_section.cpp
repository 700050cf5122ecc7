// The line section of an invoice: shipping references, the line block, its
// texts, charges, payment types and the product's technical texts.
#include "src/invoicing/print/line_section.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/driver/document_support.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/print/line_section_internal.h"
#include "src/invoicing/print/order_text_print.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/print/print_keys.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/tech_texts/tech_texts.h"

namespace {

bool upper_is(const char* text, char wanted) {
  return std::toupper(static_cast<unsigned char>(text[0])) == wanted;
}

bool print_failed() { return *Getprinterr() == -1; }

// Whether the consolidated names of the shipping fields apply.
bool consolidated_names(const invoice_run& run) {
  return run.consolidate != 0 || run.run_params.consolidate[0] == 'Y' ||
         (run.instant && run.head.status[0] == 'C');
}

void print_ship_dets(invoice_run& run) {
  invoice_print_state& p = run.print;
  ship_ref_load(ship_ref_order(run.line).c_str(), p.ship_ref);
  if (!ship_ref_changed(p.ship_ref.order_key, p.ship_ref_key)) return;
  // An order that went without a ship note has none to show: its number
  // alone under "Ship note" would read as one.
  if (trim_right(p.ship_ref.shipping_no).empty()) return;
  const bool consolidated = consolidated_names(run);
  if (!ship_fields_exist(consolidated)) return;
  int count = 0;
  ship_fields_use(p.ship_ref, &count, p.ship_to_msg, consolidated);
  printout("ship_dets", count);
  if (!print_failed()) return;
  page_overflow(run);
  count = 0;
  ship_fields_use(p.ship_ref, &count, p.ship_to_msg, consolidated);
  printout("ship_dets", count);
}

// The order's delivery and invoice header texts, once per order.
void order_texts(invoice_run& run) {
  if (!UsingDA0720()) return;
  char order_no[11];
  std::snprintf(order_no, sizeof order_no, "%-10.10s", run.head.order_no);
  if (std::strcmp(run.print.text_order, order_no) == 0) return;
  std::snprintf(run.print.text_order, sizeof run.print.text_order, "%s", order_no);
  if (print_keys(run).delivery_texts) order_texts_print(run, order_no, run.line.line_type, run.line.bundle_link);
  invoice_header_texts_print(run, order_no, run.line.line_type, run.line.bundle_link);
}

// The text of a comment line: a back order to follow, a product fully
// back-ordered, or the comment itself; at most 40 characters.
std::string comment_text(const invoice_run& run) {
  const opdet_rec& l = run.line;
  if (std::strncmp(l.description, "Back order", 10) == 0)
    return cut(fmsg("back_order_to_follow", column(l.description + 10, 10).c_str(), 0), 40);
  if (std::strncmp(l.analysis_code_1, "Fully back", 10) == 0)
    return cut(fmsg("prod_full_backord", column(l.analysis_code_2).c_str(), column(l.product).c_str(),
                    column(l.description).c_str(), column(l.line_ref).c_str(), 0),
               40);
  return column(l.description2);
}

const char* line_block(const opdet_rec& line) {
  if (upper_is(line.line_type, 'B')) return "line_details_bh";
  if (upper_is(line.bundle_link, 'B')) return "line_details_bd";
  return "line_details";
}

// Declares and prints the line's own block once; the print status.
int print_line_block(invoice_run& run, print_fields& fields, char line_type) {
  char line_key[16];
  std::snprintf(line_key, sizeof line_key, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
  if (line_type == 'C') {
    fields.restart();
    fields.add("comment", comment_text(run));
    fields.add("orig_ord_no", column(run.line.orig_ordno));
    printout("line_details", fields.count());
    return *Getprinterr();
  }
  const bool component = upper_is(run.line.bundle_link, 'B') || run.line.line_type[0] == 'b';
  const int count = line_block_fields(run, fields, component);
  const int status = print_charged_block(run, "print_form3", line_block(run.line), line_key, count);
  if (UsingDA0720()) line_extra_texts_print(run, line_key, run.line.line_type, run.line.bundle_link);
  return status;
}

void print_tech_texts(invoice_run& run) {
  // The pages the operator chose at the start of the run ("OPTECHPAGE" as
  // the operator left it).
  const std::string pages = trim_right(column(run.page_def));
  if (pages.empty()) return;
  char key[32];
  set_stock_key(key, run.line.warehouse, run.line.product);
  const char* block = upper_is(run.line.line_type, 'B')              ? "detail_line_bh"
                      : !trim_right(column(run.line.bundle_link)).empty() ? "detail_line_bd"
                                                                       : "detail_line";
  int status = PrintTechText(key, pages.c_str(), block);
  while (status == tech_text::page_full) {
    page_overflow(run);
    status = PrintTechText(key, pages.c_str(), block);
  }
  run.overflow_pending = status == tech_text::filled_at_end ? -1 : 0;
}

}  // namespace

void line_section_print(invoice_run& run) {
  static print_fields fields;
  const char line_type = static_cast<char>(std::toupper(static_cast<unsigned char>(run.line.line_type[0])));
  int status;
  do {
    if (run.overflow_pending != 0) {
      run.overflow_pending = 0;
      page_overflow(run);
    }
    print_ship_dets(run);
    order_texts(run);
    status = print_line_block(run, fields, line_type);
    if (status == -1) page_overflow(run);
  } while (status == -1);
  char line_key[16];
  std::snprintf(line_key, sizeof line_key, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
  print_charge_section(run, "print_form3", "D", line_key);
  if (UsingDA0417()) print_payment_types(run, "temp_pay_type3");
  if (line_type == 'C' || line_type == 'S') return;
  print_tech_texts(run);
}
