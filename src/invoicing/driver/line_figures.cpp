// The figures of one invoice line: its stock row, quantity and price texts,
// discount, cost of sales and its share of the document totals.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/common/lines/order_line_values.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_reference.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/discounts/tax/line_tax_forms.h"
#include "src/invoicing/driver/line_valuation.h"
#include "src/invoicing/posting/posting_rows.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Turns the current line into printed texts and amounts, then adds it to the document. Reading the
// stock row comes first, because it can change the line's quantity decimals, which the quantity
// texts use. Texts go to run.ln_text and discount amounts to the ln_ fields, while the cost is
// returned for the caller to store. line_document_totals comes last and adds the ln_ amounts to
// the inv_ totals and the VAT analysis.
template <std::size_t N>
void line_figures_put(char (&text)[N], const char* format, double value) {
  std::snprintf(text, N, format, value);
}
template <std::size_t N>
void put_prec(char (&text)[N], int decimals, double value) {
  std::snprintf(text, N, "%20.*f", decimals, value);
}

}  // namespace

int line_stock_read(invoice_run& run) {
  // Cleared first, so a line without a stock row does not keep the previous line's data.
  std::memset(&run.stock, 0, sizeof run.stock);
  std::memset(&run.stock_x, 0, sizeof run.stock_x);
  opdet_rec& line = run.line;
  char key[121];
  set_stock_key(key, line.warehouse, line.product);
  const bool found = run.h_stock >= 0 && HandleFileRead(stock_file, run.h_stock, "D", 1, key, 0, &run.stock, 0) == 1;
  // The other branch serves both a missing row and a row with blank decimals; the line's own
  // decimals then stay as they are.
  if (found && !blank(run.stock.qty_decimals, 1)) {
    line.qty_dec[0] = run.stock.qty_decimals[0];
    line.qty_dec[1] = '\0';
  } else {
    // The run's quantity format keeps the run's decimals.
    if (char* point = std::strchr(run.qty_fmt, '.')) point[1] = static_cast<char>('0' + run.qty_dec % 10);
    if (!found) std::memset(run.stock.selling_unit, 0, sizeof run.stock.selling_unit);
  }
  return found ? -1 : 0;
}

void line_qty_texts(invoice_run& run, const char* stock_unit) {
  opdet_rec& l = run.line;
  invoice_line_texts& t = run.ln_text;
  const int stock_dec = unit_decimals(run.multi_unit > 0, stock_unit, nullptr, l.qty_dec, run.qty_dec);
  const bool other_unit = std::strncmp(l.unit, stock_unit, 6) != 0;
  // When both units are the same, the stock decimals are the fallback, so the two columns agree; a
  // different unit falls back to the run's decimals.
  const int tr_dec =
      unit_decimals(run.multi_unit > 0, l.unit, nullptr, l.unit_qty_dec, other_unit ? run.qty_dec : stock_dec);
  // Over-delivery leaves no back order: 10 ordered and 7 despatched give 3, but 10 and 12 give 0.
  auto back = [](double ordered, double despatched) { return ordered - despatched < 0 ? 0 : ordered - despatched; };
  // A factor of 0 or 1 means there is one quantity for both units. Only the transaction texts are
  // filled then, unless no_unit_conv asks for the stock texts as well.
  if (l.conv_factor == 0 || l.conv_factor == 1) {
    put_prec(t.qty_delv_tr, stock_dec, l.qty_despatched);
    put_prec(t.qty_ord_tr, stock_dec, l.qty_ordered);
    put_prec(t.back_tr, stock_dec, back(l.qty_ordered, l.qty_despatched));
    // The original quantity sits in the row's first tax amount field.
    if (l.tax_amount > 0) put_prec(t.original_tr, stock_dec, l.tax_amount);
    if (run.no_unit_conv) {
      std::memcpy(t.qty_delv_st, t.qty_delv_tr, sizeof t.qty_delv_st);
      std::memcpy(t.qty_ord_st, t.qty_ord_tr, sizeof t.qty_ord_st);
      std::memcpy(t.back_st, t.back_tr, sizeof t.back_st);
      std::memcpy(t.original_st, t.original_tr, sizeof t.original_st);
    }
    return;
  }
  // Nothing is converted here: the line holds its quantities in both units, and each set is
  // printed with its own decimals.
  put_prec(t.qty_delv_st, stock_dec, l.qty_despatched);
  put_prec(t.qty_ord_st, stock_dec, l.qty_ordered);
  put_prec(t.back_st, stock_dec, back(l.qty_ordered, l.qty_despatched));
  put_prec(t.qty_delv_tr, tr_dec, l.unit_qty_despatched);
  put_prec(t.qty_ord_tr, tr_dec, l.unit_qty_ordered);
  put_prec(t.back_tr, tr_dec, back(l.unit_qty_ordered, l.unit_qty_despatched));
  if (l.tax_amount > 0) {
    put_prec(t.original_st, stock_dec, l.tax_amount);
    put_prec(t.original_tr, tr_dec, l.unit_tax_amount);
  }
}

void line_discount_pct_text(opdet_rec& l, char* text, int size) {
  if (l.discount < 0) {
    // A discount of -12.5 prints as "12.50".
    std::snprintf(text, size, "%.2f", -l.discount);
  } else if (l.discount == 0 && l.net_price == 0) {
    std::snprintf(text, size, "%s", fmsg("free_of_charge", 0));
  } else if (l.discount == 0 && l.list_price != l.net_price) {
    if (l.abs_discount[0] == 'Y' && l.list_price != 0) {
      // A list price of 80 and a net price of 60 give 25.00. The test on the list price prevents a
      // division by zero.
      std::snprintf(text, size, "%.2f", (l.list_price - l.net_price) * 100 / l.list_price);
    } else {
      char pct[32] = "";
      // Because the result is stored on the line, a second call for the same line can take another
      // branch and give a different text.
      l.discount = oi_special_price_pct(pct, l.list_price, l.net_price, 0);
      std::snprintf(text, size, "%s", pct);
    }
  } else {
    // Reached by a positive discount and by a line whose list and net prices are equal.
    std::snprintf(text, size, "   ");
  }
}

void line_price_texts(invoice_run& run) {
  opdet_rec& l = run.line;
  invoice_line_texts& t = run.ln_text;
  // One choice governs both decimals and format, so the prices and the discount amounts below are
  // printed alike.
  const bool doc_format = run.cur_rec_dec != 0;
  line_price_tax_texts prices{};
  line_tax_texts(&prices, doc_format ? run.doc_dec : run.val_dec, doc_format ? run.doc_fmt : run.val_fmt, &l,
                 &run.head, &run.line_x, run.no_unit_conv);
  // The size is fixed at 32 because the pointer hides the length of the field; each target must
  // have at least that much room.
  auto copy = [](char* to, const char* from) { std::snprintf(to, 32, "%s", from); };
  copy(t.list_nett_st, prices.stock_list_excl);
  copy(t.list_gross_st, prices.stock_list_incl);
  copy(t.dprice_nett_st, prices.stock_net_excl);
  copy(t.dprice_gross_st, prices.stock_net_incl);
  copy(t.list_nett_tr, prices.list_excl);
  copy(t.list_gross_tr, prices.list_incl);
  copy(t.dprice_nett_tr, prices.net_excl);
  copy(t.dprice_gross_tr, prices.net_incl);
  copy(t.list_nett_pr, prices.saved_list_excl);
  copy(t.list_gross_pr, prices.saved_list_incl);
  copy(t.dprice_nett_pr, prices.saved_net_excl);
  copy(t.dprice_gross_pr, prices.saved_net_incl);
  line_discount_pct_text(l, t.disc_percent, sizeof t.disc_percent);
  // Discounts per stock, transaction and pricing unit. A net price above the list price gives a
  // negative amount, which is still printed; only zero leaves the text untouched.
  run.ln_disc_amt = l.list_price - l.net_price;
  run.ln_disc_amt_tr = l.unit_list_price - l.unit_net_price;
  run.ln_disc_amt_pr = l.search_list_price - l.search_net_price;
  const char* left = doc_format ? run.doc_fmt_left : run.val_fmt_left;
  if (run.ln_disc_amt != 0) line_figures_put(t.discamt, left, run.ln_disc_amt);
  if (run.ln_disc_amt_tr != 0) line_figures_put(t.tr_discamt, left, run.ln_disc_amt_tr);
  if (run.ln_disc_amt_pr != 0) line_figures_put(t.pr_discamt, left, run.ln_disc_amt_pr);
}

double line_cost_of_sales(const invoice_run& run) {
  opdet_rec line = run.line;
  const bool credit_without_cost =
      run.is_credit && !SysKeyYes("OPCNSTOCK", "00") && SysKeyYes("OPCOSCRED", "00");
  // These lines carry no cost: value lines, credit notes set to go without cost, and documents of
  // mode R.
  if (std::strncmp(line.unit, "*value", 6) == 0 || credit_without_cost || run.doc_mode[0] == 'R') return 0;
  // Four units at 2.512 give 10.05 at two decimals.
  double cost = vemoround(line.unit_qty_despatched * line.unit_cost, run.doc_dec, 0);
  if (!SysKeyYes("OPCOSADJ", "00")) return cost;
  char operation = ' ';
  const double factor = oi_line_extra_value(-1, &operation, line);
  // A zero factor means no adjustment and must not reach the division below.
  if (factor == 0) return cost;
  // A cost of 100 with factor 4 becomes 25 for '/' and 400 for any other operation. It is not
  // rounded again here; line_document_totals does that.
  cost = operation == '/' ? cost / factor : cost * factor;
  // A home-currency document has no rate of its own (the run's rate is the
  // last foreign document's, or none): its cost stays as adjusted.
  if (!foreign_document(run)) return cost;
  if (UsingDA0659()) return currency_unconvert(cost, &run.doc_conversion, -1);
  return cost * run.doc_rate;
}

void line_document_totals(invoice_run& run) {
  const opdet_rec& l = run.line;
  const int dec = run.doc_dec;
  // Rounds each line before it is added, so the total matches the rounded lines: two lines of
  // 1.004 at two decimals add up to 2.00, not 2.01.
  auto counted = [&](double value) { return line_value_for_total(&l, vemoround(value, dec, 0)); };
  run.inv_goods += counted(run.ln_value);
  run.inv_vat += counted(run.ln_vat + run.ln_vat2);
  run.inv_gross += counted(run.ln_gross);
  run.inv_cost += counted(run.ln_cost);
  run.total_weight += line_value_for_total(&l, l.weight * l.qty_despatched);
  if (run.indian_legal_paper) {
    run.inv_excise += counted(run.ln_excise);
    run.inv_excise_base += counted(run.ln_excise_base);
  }
  // Leaves after the totals but before the VAT analysis, which must not receive the components.
  if (l.line_type[0] == 'b' || l.bundle_link[0] == 'B') return;
  const bool second_code = !blank(run.ln_vat2_code, 3);
  // The last argument carries the goods in just one of the two calls: for goods of 100 with a
  // second code, this call passes 0 and the next one 100.
  vat_analysis_add(run.ln_vat_code, run.ln_vat_rate, run.ln_goods, run.ln_vat, run.vat_analysis,
                   second_code ? 0 : run.ln_goods);
  if (second_code) {
    // The base of the second code depends on the switches, DA0483 before DA0691. With goods of 100
    // and first VAT of 12, DA0691 alone gives a base of 12, and neither switch gives 100.
    const double goods = UsingDA0483() ? run.ln_core_value : UsingDA0691() ? run.ln_vat : run.ln_goods;
    vat_analysis_add(run.ln_vat2_code, run.ln_vat2_rate, goods, run.ln_vat2, run.vat_analysis, run.ln_goods);
  }
}
