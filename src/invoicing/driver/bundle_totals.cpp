// A bundle priced by its components ("b"): the component lines that follow
// it are summed into the bundle line's figures and texts.
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/tax/line_tax_amounts.h"
#include "src/discounts/tax/line_tax_forms.h"
#include "src/invoicing/driver/line_valuation.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "platform/globals/status.h"

namespace {

// The bundle's prices without and with tax: stock unit, transaction unit
// and pricing unit, list and net.
struct price_pair {
  double excl = 0, incl = 0;
};
// The stock-unit pairs are fed by converted components alone and stay at zero when there are none.
struct bundle_prices {
  price_pair stock_list, stock_net, list, net, pricing_list, pricing_net;
};

// Goods, VAT, excise and weight are totals over the quantities despatched; unit_weight adds the
// plain component weights, while discount and prices are figures for one bundle.
struct bundle_sums {
  double unit_weight = 0, weight = 0, goods = 0, vat = 0, excise = 0, discount = 0;
  bundle_prices prices;
};

// A component's prices with and without tax, scaled by its quantities over
// the bundle's (transaction unit for the transaction and pricing-unit
// prices, stock unit for the stock-unit prices).
void add_component_prices(invoice_run& run, const opdet_rec& bundle, opdet_rec& component, opdet_xstruct& component_x,
                          bundle_prices& prices) {
  // A zero bundle quantity gives share 0, so the component adds nothing instead of dividing by
  // zero.
  auto ratio = [](double part, double whole) { return whole != 0 ? part / whole : 0.0; };
  // The share is the number of component units in one bundle: 6 despatched for 2 bundles gives 3,
  // so a component price of 5.00 adds 15.00 to the bundle's price.
  const double unit_share = ratio(component.unit_qty_despatched, bundle.unit_qty_despatched);
  const double stock_share = ratio(component.qty_despatched, bundle.qty_despatched);
  // The forms without and with tax are worked out on the component's own price and scaled
  // afterwards, so components with different VAT codes can be added together.
  auto add = [&](price_pair& sum, double price, double share) {
    double excl = 0, incl = 0;
    amount_tax_forms(price, &component, &run.head, run.doc_dec, &excl, &incl, &component_x);
    sum.excl += excl * share;
    sum.incl += incl * share;
  };
  // Factor 0 or 1 means that the line has no separate transaction unit. Its list and net price
  // then serve as the transaction prices, shared by stock quantity.
  const bool converted = component.conv_factor != 0 && component.conv_factor != 1;
  add(prices.pricing_list, component.search_list_price, unit_share);
  add(prices.pricing_net, component.search_net_price, unit_share);
  if (converted) {
    add(prices.stock_list, component.list_price, stock_share);
    add(prices.stock_net, component.net_price, stock_share);
  }
  add(prices.list, converted ? component.unit_list_price : component.list_price, converted ? unit_share : stock_share);
  add(prices.net, converted ? component.unit_net_price : component.net_price, converted ? unit_share : stock_share);
}

// Pairs without any sum are written as zero, so no price text of an earlier line stays behind.
void price_texts(invoice_run& run, const bundle_prices& prices) {
  // The format comes from the run and is given exactly one double, so it must hold a single
  // floating-point conversion.
  const char* format = run.cur_rec_dec ? run.doc_fmt : run.val_fmt;
  invoice_line_texts& t = run.ln_text;
  auto put = [&](char (&excl)[32], char (&incl)[32], const price_pair& pair) {
    std::snprintf(excl, sizeof excl, format, pair.excl);
    std::snprintf(incl, sizeof incl, format, pair.incl);
  };
  put(t.list_nett_st, t.list_gross_st, prices.stock_list);
  put(t.dprice_nett_st, t.dprice_gross_st, prices.stock_net);
  put(t.list_nett_tr, t.list_gross_tr, prices.list);
  put(t.dprice_nett_tr, t.dprice_gross_tr, prices.net);
  put(t.list_nett_pr, t.list_gross_pr, prices.pricing_list);
  put(t.dprice_nett_pr, t.dprice_gross_pr, prices.pricing_net);
}

// Weights and tax amounts are added for each component; the discount and the prices need the
// bundle's quantity and come last.
void add_component(invoice_run& run, const opdet_rec& bundle, opdet_rec& component, opdet_xstruct& component_x,
                   bundle_sums& sums) {
  sums.unit_weight += component.weight;
  sums.weight += component.weight * component.qty_despatched;
  char vat_code[5] = "", vat2_code[5] = "";
  double vat_rate = 0, vat2_rate = 0, vat2 = 0, goods = 0, vat = 0, value = 0, total = 0;
  double excise = 0, excise_rate = 0, assessable = 0, core = 0;
  line_tax_amounts(vat_code, &vat_rate, vat2_code, &vat2_rate, &vat2, &run.head, &component, run.doc_lines_total,
                   &goods, &vat, &value, run.doc_dec, run.smt_disc, SysKeyYes("CESETTDISC", "00"),
                   SysKeyYes("OPSPLITVAT", "00"), &total, &run.lp_head, nullptr, run.da0370_on, &component_x, &excise,
                   &excise_rate, &assessable, &core, 4);
  // The goods sum takes the call's value, not its goods figure, and the VAT sum includes the
  // amount of the second VAT code.
  sums.goods += value;
  sums.vat += vat + vat2;
  if (run.indian_legal_paper) sums.excise += excise;
  // The figures below are per bundle and divide by this quantity; the totals above are already
  // counted.
  if (bundle.qty_despatched == 0) return;
  // List 10 and net 8 with 6 components for 2 bundles: 2 / 2 * 6 gives a discount of 6 per bundle.
  sums.discount += (component.list_price - component.net_price) / bundle.qty_despatched * component.qty_despatched;
  add_component_prices(run, bundle, component, component_x, sums.prices);
}

}  // namespace

// Reads the components through the run's own line handle, replaces the bundle line's figures and
// texts by their sums, and then sets the handle back so that the caller's walk can go on.
void bundle_line_totals(invoice_run& run) {
  const opdet_rec bundle = run.line;
  char bundle_key[121] = {};
  // The key takes 14 characters: the order number, compared over 10 below, and the 4 that follow
  // it in the row. This copy stays unchanged while the walk works with key.
  std::snprintf(bundle_key, sizeof bundle_key, "%.14s", bundle.order_no);
  char key[121];
  std::memcpy(key, bundle_key, sizeof key);
  bundle_sums sums;
  opdet_rec component{};
  opdet_xstruct component_x{};
  // The bundle line's own key places the walk before its components.
  const bool at_bundle = document_placed(ARead(run.h_opdet, 1, key, 1, 0, nullptr, 0), "the bundle's components");
  for (; at_bundle;) {
    FXSelect(opdet_file, -1);
    if (readx(opdet_file, run.h_opdet, "N", 1, key, 0, &component, &component_x, 0, sizeof component,
              sizeof component_x) != 1)
      break;
    // The components must follow the bundle line directly: the first line of another order or
    // without link 'B' ends the walk.
    if (std::strncmp(component.order_no, bundle.order_no, 10) != 0 || component.bundle_link[0] != 'B') break;
    // Such a line is left out of the sums but does not end the walk.
    if (component.line_type[0] == 'C') continue;
    add_component(run, bundle, component, component_x, sums);
  }
  invoice_line_texts& t = run.ln_text;
  const double gross = sums.goods + sums.vat + sums.excise;
  std::snprintf(t.unit_weight, sizeof t.unit_weight, "%.5f", sums.unit_weight);
  std::snprintf(t.weight, sizeof t.weight, "%.5f", sums.weight);
  std::snprintf(t.vatamt, sizeof t.vatamt, run.doc_fmt, sums.vat);
  std::snprintf(t.value_gross, sizeof t.value_gross, run.doc_fmt, gross);
  std::snprintf(t.value_nett, sizeof t.value_nett, run.doc_fmt, sums.goods);
  t.discamt[0] = '\0';
  if (sums.discount != 0)
    std::snprintf(t.discamt, sizeof t.discamt, run.cur_rec_dec ? run.doc_fmt_left : run.val_fmt_left,
                  sums.discount);
  price_texts(run, sums.prices);
  // The components may carry different VAT rates, so a message, cut to 9 characters, stands in
  // place of a percentage; the line's VAT code is emptied below as well.
  std::snprintf(t.vatpc, sizeof t.vatpc, "%.9s", fmsg("multiple_vat", 0));
  t.disc_percent[0] = '\0';
  run.ln_value = run.ln_goods = sums.goods;
  run.ln_vat = sums.vat;
  run.ln_gross = gross;
  run.line.vat_code[0] = '\0';
  // The walk has moved the handle past the bundle line, so the saved key is read again to put it
  // back.
  std::memcpy(key, bundle_key, sizeof key);
  // The line walk goes on after the bundle line.
  if (ARead(run.h_opdet, 1, key, 1, 0, nullptr, 0) != dbstatus::ok)
    document_failed("the bundle line " + std::string(key) + " could not be read again");
}
