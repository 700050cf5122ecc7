// The "OPVATROUND" rounding of a document's VAT and the value texts of its
// tail.
#include "src/invoicing/loop/vat_tail.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/intphase.h"

namespace {

constexpr int slcust_file_number = 18;

// The format comes in at run time and must take exactly one double; a text longer than the field
// is cut to N - 1 characters.
template <std::size_t N>
void amount_text(char (&text)[N], const char* format, double value) {
  std::snprintf(text, N, format, value);
}

// Leading blanks removed in place.
template <std::size_t N>
void strip_leading(char (&text)[N]) {
  // The trimmed text is held in a string of its own because snprintf must not read from the buffer
  // it is writing to.
  const std::string kept = trimmed_left(std::string_view(text));
  std::snprintf(text, N, "%s", kept.c_str());
}

// The percentage of the base is rounded to the document's decimals first and only then passed to
// round_min_unit with the order's customer: 2.5 percent of 200.00 goes in as 5.00.
double settlement_amount(const invoice_run& run, double percent, double base) {
  char customer[11];
  std::snprintf(customer, sizeof customer, "%.10s", run.head.customer);
  return round_min_unit(vemoround(percent * base / 100, run.doc_dec, 0), slcust_file_number, customer);
}

}  // namespace

int vat_round_on(invoice_run& run) {
  return !blank(SysKeyValue("OPVATROUND", "10")) && blank(run.doc_curr) ? 1 : 0;
}

double vat_round(double value, int decimals, int amount_decimals) {
  const double v = vemoround(value, amount_decimals, 0);
  // A value that vanishes in the first rounding, such as -0.004 at two decimals, returns plain 0
  // before a sign is put on it.
  if (v == 0) return 0;
  if (decimals >= amount_decimals) return v;
  // Adding half a target unit less one smallest amount unit pushes any real excess up but leaves
  // an exact multiple alone. With decimals 0 and amount_decimals 2, 12.34 becomes 12.83 and gives
  // 13, while 12.00 becomes 12.49 and stays 12. It works on the magnitude, so -12.34 gives -13.
  const double up = vemoround(std::fabs(v) + 0.5 * std::pow(10.0, -decimals) - std::pow(10.0, -amount_decimals),
                              decimals, 0);
  return value < 0 ? -up : up;
}

void tail_value_texts(invoice_run& run) {
  tail_value_set& t = run.tail_texts;
  const ophead_rec& head = run.head;
  const double base = run.sett_gross ? run.inv_gross : run.inv_goods;

  if (run.smt_disc == -1 && head.smt_disc > 0) {
    std::snprintf(t.sett_percent, sizeof t.sett_percent, "%6.2f", head.smt_disc);
    amount_text(t.sett_amount, run.doc_fmt_left, settlement_amount(run, head.smt_disc, base));
  } else {
    t.sett_percent[0] = t.sett_amount[0] = '\0';
    run.sett_date[0] = '\0';
  }

  // The tiers go by any non-zero smt_disc, where the main settlement above needs exactly -1. When
  // this test fails, the tier texts and dates keep what they held.
  if (intphase_check() && run.smt_disc != 0) {
    for (int tier = 0; tier < 3; ++tier) {
      tail_tier_texts& texts = t.tiers[tier];
      const double percent = head.sett_pct[tier];
      // Rounding to six decimals first makes a tiny remainder such as 0.0000001 count as no
      // percentage.
      if (vemoround(percent, 6, 0) > 0) {
        std::snprintf(texts.percent, sizeof texts.percent, "%6.2f", percent);
        amount_text(texts.amount, run.doc_fmt_left, settlement_amount(run, percent, base));
      } else {
        texts.percent[0] = texts.amount[0] = '\0';
        run.tier_date_texts[tier][0] = '\0';
      }
    }
  }

  amount_text(t.goods, run.doc_fmt_left, run.inv_goods);

  double ratio = 0;
  const double discount = head.order_discount;
  // The ratio is the discount over the goods before it. With a discount of -10 and inv_goods of 90
  // it is -10 / 100 = -0.1, so an analysis entry of 60 becomes 54. The last test keeps the divisor
  // from being zero.
  if (SysKeyYes("OPPOSTDISC", "10") && SysKeyYes("OPSPLITVAT", "10") && !LegalPaperIndia() && discount != 0 &&
      run.inv_goods - discount != 0)
    ratio = discount / (run.inv_goods - discount);

  const bool with_totals = UsingDA0464();
  for (int i = 0; i < vat_analysis_entries; ++i) {
    vat_analysis_entry& entry = run.vat_analysis[i];
    std::snprintf(t.rate[i], sizeof t.rate[i], "%20.3f", entry.rate);
    // This changes the run's own analysis entry, not just its text, so a second call on the same
    // entries would apply the ratio again. Each entry is rounded by itself, so the shares can
    // differ from the discount by a rounding unit.
    if (ratio != 0) entry.goods += vemoround(ratio * entry.goods, run.doc_dec, 0);
    amount_text(t.goods_col[i], run.doc_fmt, entry.goods);
    amount_text(t.vat_col[i], run.doc_fmt, entry.vat);
    strip_leading(t.rate[i]);
    strip_leading(t.goods_col[i]);
    strip_leading(t.vat_col[i]);
    if (with_totals) {
      amount_text(t.total_col[i], run.doc_fmt, entry.goods_and_vat);
      strip_leading(t.total_col[i]);
    }
  }

  amount_text(t.vat, run.doc_fmt_left, run.inv_vat);
  amount_text(t.gross, run.doc_fmt_left, run.inv_gross);
  std::snprintf(t.weight, sizeof t.weight, "%.5f", run.total_weight);
}
