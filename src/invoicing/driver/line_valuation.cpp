// Valuation of the current invoice line: its tax and texts, its figures
// (line_figures.cpp), a bundle's component sums, and its postings.
#include "src/invoicing/driver/line_valuation.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/common/lines/order_line_values.h"
#include "src/common/units/alt_units.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/tax/line_tax_amounts.h"
#include "src/invoicing/loop/vat_tail.h"
#include "src/invoicing/posting/analysis_detail.h"
#include "src/invoicing/posting/fa_line_integration.h"
#include "src/invoicing/posting/line_postings.h"
#include "src/invoicing/print/line_section.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/run_sales_tax.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/ec/statistics/ec_stat_post.h"
#include "src/tax/excise/tax_report.h"

namespace {

template <std::size_t N>
void line_valuation_put(char (&text)[N], const char* format, double value) {
  std::snprintf(text, N, format, value);
}

bool bundle_component(const opdet_rec& line) { return line.line_type[0] == 'b' || line.bundle_link[0] == 'B'; }

void clear_line_figures(invoice_run& run) {
  run.ln_value = run.ln_goods = run.ln_gross = run.ln_cost = 0;
  run.ln_vat = run.ln_vat_rate = run.ln_vat2 = run.ln_vat2_rate = 0;
  run.ln_vat_code[0] = run.ln_vat2_code[0] = '\0';
  run.ln_disc_amt = run.ln_disc_amt_tr = run.ln_disc_amt_pr = 0;
  run.ln_excise = run.ln_excise_base = run.ln_core_value = 0;
  run.ln_surcharge_read = false;
}

// The stock unit of the line: the stock row's for stock lines, the
// service's unit for a service line (blank when missing or with DA0743).
void line_stock_data(invoice_run& run) {
  opdet_rec& l = run.line;
  run.stock_unit[0] = '\0';
  if (run.stock_on) {
    if (line_stock_read(run) && l.line_type[0] != 'S') std::snprintf(run.stock_unit, 7, "%.6s", run.stock.unit);
  }
  if (l.line_type[0] != 'S' || run.h_opserv < 0) return;
  opserv_rec service{};
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", l.product);
  const bool found = HandleFileRead(opserv_file, run.h_opserv, "D", 1, key, 0, &service, 0) == 1;
  if (found && !UsingDA0743()) std::snprintf(run.stock_unit, 7, "%.6s", service.unit);
}

// The tax amounts of the line and the texts made of them.
void line_tax_figures(invoice_run& run) {
  opdet_rec& l = run.line;
  if (run.indian_legal_paper && blank(l.vat_code, 3)) std::snprintf(l.vat_code, sizeof l.vat_code, "%.3s", run.def_vat_code);
  if (UsingDA0263() && run.head.status[0] != '8') invoice_line_tax(run, run.doc_inv_date, run.inv_no);
  double line_total = 0, excise_rate = 0;
  line_tax_amounts(run.ln_vat_code, &run.ln_vat_rate, run.ln_vat2_code, &run.ln_vat2_rate, &run.ln_vat2, &run.head,
                   &l, run.doc_lines_total, &run.ln_goods, &run.ln_vat, &run.ln_value, run.doc_dec, run.smt_disc,
                   run.sett_disc != 0, run.split_vat, &line_total, &run.lp_head, &run.lp_line, run.da0370_on,
                   &run.line_x, &run.ln_excise, &excise_rate, &run.ln_excise_base, &run.ln_core_value, 4);
  invoice_line_texts& t = run.ln_text;
  line_valuation_put(t.vatamt, run.doc_fmt, run.ln_vat + run.ln_vat2);
  line_valuation_put(t.vatpc, "%6.3f", run.ln_vat_rate);
  if (blank(run.ln_vat_code, 3) && (vat_round_on(run) || run.da0370_on))
    std::snprintf(run.ln_vat_code, sizeof run.ln_vat_code, "%.3s", run.def_vat_code);
  std::snprintf(l.vat_code, sizeof l.vat_code, "%.3s", run.ln_vat_code);
  std::snprintf(l.supp_vat_code, sizeof l.supp_vat_code, "%.3s", run.ln_vat2_code);
  double gross = run.ln_value + run.ln_vat + run.ln_vat2;
  if (run.indian_legal_paper) gross += run.ln_excise;
  run.ln_gross = vemoround(gross, run.doc_dec, 0);
  if (run.indian_legal_paper && UsingDA0690() && run.head.status[0] == '8') run.ln_gross += run.head_x.tot_surcharge;
  line_valuation_put(t.value_gross, run.doc_fmt, run.ln_gross);
  line_valuation_put(t.value_nett, run.doc_fmt, run.ln_value);
  line_valuation_put(t.unit_weight, "%.5f", l.weight);
  line_valuation_put(t.weight, "%.5f", l.weight * l.qty_despatched);
}

// The EC statistics row of the invoiced line, a despatch: its quantity at
// the quantity decimals, its value less its share of the order discount
// (a consolidated document of instant invoicing carries no discount share).
void line_ec_statistics(invoice_run& run) {
  if (!run.is_on || ec_trade_active() != -1) return;
  const opdet_rec& l = run.line;
  double value = l.value;
  const bool instant_consolidated = run.instant && run.head.status[0] == 'C';
  if (!instant_consolidated && run.head.order_discount != 0) {
    // Read once a document, through an instance of its own: the
    // document's pass over its lines keeps its place.
    if (!run.doc_order_lines_read) {
      run.doc_order_lines_total = order_lines_total(run.head.order_no, FileHandle(opdet_file, 4));
      run.doc_order_lines_read = true;
    }
    const double total = run.doc_order_lines_total;
    if (total != 0) value -= std::fabs(run.head.order_discount) * value / total;
  }
  const std::string line_key = opdet_key_of(l);
  const std::string warehouse = l.line_type[0] == 'S' ? std::string() : column(l.warehouse);
  ec_stat_post_line("OP", vemoround(l.qty_despatched, run.qty_dec, 0), warehouse.c_str(), column(l.product).c_str(),
                    line_key.c_str(), "", "D", run.inv_no, run.doc_inv_date, run.doc_dec, run.local_dec, value,
                    run.doc_rate, column(run.doc_curr).c_str(), column(run.head.customer).c_str(),
                    column(l.line_type).c_str(), l.weight, 0, run.doc_inv_date);
}

// Indian legal paper: the line's row of the document's tax report, with the
// document's currency, rate type and rate, and its value and excise in the
// document's running total.
void line_tax_report(invoice_run& run) {
  run.tax_form_amount += run.ln_value + run.ln_excise;
  const std::string order = column(run.head.order_no);
  const int written = tax_report_detail_write("SINV", order.c_str(), &run.line, &run.line_x,
                                              column(run.doc_curr).c_str(), run.sl_rate_type.c_str(), run.doc_rate,
                                              run.local_dec);
  row_changed(file_status(written), ("tax report line of order " + order).c_str());
}

// Postings, legal-paper rows of a line that is not a bundle component. A
// bundle component posts nothing of its own, but the fixed assets it
// carries are integrated all the same.
void line_postings(invoice_run& run, double* lp_total) {
  if (run.head.status[0] == '8') return;
  if (bundle_component(run.line)) {
    if (fa_line_integrated(run)) fa_line_integrate(run);
    return;
  }
  post_line(run);
  line_ec_statistics(run);
  const bool instant_consolidated = run.instant && run.head.status[0] == 'C';
  if (run.legal_paper && !instant_consolidated) lp_detail_row_write(run, lp_total);
  if (run.indian_legal_paper && !instant_consolidated) line_tax_report(run);
}

// The line's quantity in the run's distribution units (DA0743), added to
// the document's totals: the transaction-unit quantity despatched, else the
// quantity despatched, else the quantity ordered.
void line_distribution_units(invoice_run& run) {
  if (!UsingDA0743()) return;
  const opdet_rec& l = run.line;
  const double in_unit = l.unit_qty_despatched;  // packed fields, read before they are passed
  const double despatched = l.qty_despatched;
  const double quantity = in_unit > 0 ? in_unit : despatched > 0 ? despatched : static_cast<double>(l.qty_ordered);
  qty_in_alt_units(std::string(row_text(l.unit)).substr(0, 6).c_str(), quantity, run.qty_dec,
                   std::string(row_text(l.product)).c_str(), &run.dist_units,
                   std::string(row_text(run.head.order_no)).c_str(),
                   l.line_type[0] == 'S' ? -1 : 0);
  for (int i = 0; i < 5; ++i) run.dist_amounts[i] += run.dist_units.quantities[i];
}

}  // namespace

int value_invoice_line(invoice_run& run, double* lp_total) {
  line_print_texts_clear(run);
  clear_line_figures(run);
  opdet_rec& l = run.line;
  if (l.line_type[0] == 'C') return 0;
  line_stock_data(run);
  line_distribution_units(run);
  if (l.line_type[0] == 'b') {
    bundle_line_totals(run);
    line_qty_texts(run, run.stock_unit);
  } else {
    line_tax_figures(run);
    if (l.unit[0] != '*') {
      line_qty_texts(run, run.stock_unit);
      line_price_texts(run);
    }
  }
  run.ln_cost = line_cost_of_sales(run);
  line_document_totals(run);
  line_postings(run, lp_total);
  return 0;
}
