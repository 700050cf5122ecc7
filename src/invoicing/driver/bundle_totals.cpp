// A bundle priced by its components ("b"): the component lines that follow
// it are summed into the bundle line's figures and texts.
#include <cstdio>
#include <cstring>

#include "platform/core/messages.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/line_tax_amounts.h"
#include "src/invoicing/driver/line_valuation.h"
#include "src/invoicing/run/invoice_run.h"

namespace {

struct bundle_sums {
  double unit_weight = 0, weight = 0, goods = 0, vat = 0, excise = 0, discount = 0;
};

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
  sums.goods += value;
  sums.vat += vat + vat2;
  if (run.indian_legal_paper) sums.excise += excise;
  if (bundle.qty_despatched != 0)
    sums.discount +=
        (component.list_price - component.net_price) / bundle.qty_despatched * component.qty_despatched;
}

}  // namespace

void bundle_line_totals(invoice_run& run) {
  const opdet_rec bundle = run.line;
  char bundle_key[121] = {};
  std::snprintf(bundle_key, sizeof bundle_key, "%.14s", bundle.order_no);
  char key[121];
  std::memcpy(key, bundle_key, sizeof key);
  bundle_sums sums;
  opdet_rec component{};
  opdet_xstruct component_x{};
  ARead(run.h_opdet, 1, key, 1, 0, nullptr, 0);
  for (;;) {
    FXSelect(opdet_file, -1);
    if (readx(opdet_file, run.h_opdet, "N", 1, key, 0, &component, &component_x, 0, sizeof component,
              sizeof component_x) != 1)
      break;
    if (std::strncmp(component.order_no, bundle.order_no, 10) != 0 || component.bundle_link[0] != 'B') break;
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
    std::snprintf(t.discamt, sizeof t.discamt, SysKeyYes("OPCURECDEC", "00") ? run.doc_fmt_left : run.val_fmt_left,
                  sums.discount);
  std::snprintf(t.vatpc, sizeof t.vatpc, "%.9s", fmsg("multiple_vat", 0));
  t.disc_percent[0] = '\0';
  run.ln_value = run.ln_goods = sums.goods;
  run.ln_vat = sums.vat;
  run.ln_gross = gross;
  run.line.vat_code[0] = '\0';
  std::memcpy(key, bundle_key, sizeof key);
  ARead(run.h_opdet, 1, key, 1, 0, nullptr, 0);  // the line walk goes on after the bundle line
}
