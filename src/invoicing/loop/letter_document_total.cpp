// The total of an invoice document for its payment letters, worked out
// before the document is printed: the printing pass's line, discount and
// VAT arithmetic without printing or posting.
#include "src/invoicing/loop/vat_tail.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/cheques/letters/letter_generation.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/tax/line_tax_amounts.h"
#include "src/invoicing/driver/discount_vat.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

double letter_document_total_rounded(const invoice_run& run, double value) { return vemoround(value, run.doc_dec, 0); }

// One line's amounts added to the totals and the analysis.
void add_line(invoice_run& run, opdet_rec& line, opdet_xstruct& line_x, opdetl_rec& lp_line) {
  char vat_code[5] = {}, vat2_code[5] = {};
  double vat_rate = 0, vat2_rate = 0, vat2 = 0, goods = 0, vat = 0, net = 0, total = 0;
  double excise = 0, excise_rate = 0, assessable = 0, core = 0;
  line_tax_amounts(vat_code, &vat_rate, vat2_code, &vat2_rate, &vat2, &run.head, &line, 0, &goods, &vat, &net,
                   run.doc_dec, run.smt_disc, run.sett_disc != 0, run.split_vat, &total, &run.lp_head, &lp_line, 0,
                   &line_x, &excise, &excise_rate, &assessable, &core, 4);
  const bool rounding_mode = vat_round_on(run) == 1;
  if (UsingDA0417() && !run.da0370_on && !rounding_mode) run.letter_vat_total += vat;
  if (blank(vat_code) && (rounding_mode || run.da0370_on))
    std::snprintf(vat_code, sizeof vat_code, "%.3s", run.def_vat_code);
  const bool indian = LegalPaperIndia();
  run.inv_gross += line_value_for_total(&line, letter_document_total_rounded(run, net));
  if (indian) run.inv_excise += line_value_for_total(&line, letter_document_total_rounded(run, excise));
  if (line.line_type[0] == 'b' || line.bundle_link[0] == 'B') return;
  const double analysed = goods + (indian ? excise : 0);
  const bool second = !blank(vat2_code);
  vat_analysis_add(vat_code, vat_rate, analysed, vat, run.vat_analysis, second ? 0 : analysed);
  if (second) vat_analysis_add(vat2_code, vat2_rate, analysed, vat2, run.vat_analysis, analysed);
}

// The order discount of the document, as the totals will find it; its
// excise under Indian legal paper (none with split VAT).
double add_discount(invoice_run& run) {
  discount_vat_code_choose(run);
  if (run.split_vat) {
    const double discount = letter_document_total_rounded(run, run.head.order_discount);
    run.inv_goods += discount;
    run.inv_gross += discount;
    return 0;
  }
  discount_figures(run);
  // Under Indian legal paper the discount's goods carry its excise.
  const double goods = run.disc_goods + (LegalPaperIndia() ? run.disc_excise : 0);
  if (run.disc_vat != 0)
    vat_analysis_add(run.disc_vat_code, run.disc_vat_rate, goods, run.disc_vat, run.vat_analysis, 0);
  if (run.disc_supp_vat != 0 && !blank(run.disc_supp_code))
    vat_analysis_add(run.disc_supp_code, run.supp_vat_rate, goods, run.disc_supp_vat, run.vat_analysis, 0);
  run.inv_gross += letter_document_total_rounded(run, run.disc_goods);
  return LegalPaperIndia() ? run.disc_excise : 0;
}

bool entry_used(const vat_analysis_entry& entry) { return entry.code[0] != '}'; }

// The VAT of the analysis by the rounding rules of its codes or the
// rounding mode, into inv_vat and inv_gross.
void analysis_vat(invoice_run& run) {
  const bool rounding_mode = vat_round_on(run) == 1;
  if (!rounding_mode && !run.da0370_on) return;
  run.inv_vat = 0;
  const int round_decimals = SysKeyInt("OPVATROUND", "10");
  for (vat_analysis_entry& entry : run.vat_analysis) {
    if (!entry_used(entry)) continue;
    if (rounding_mode) {
      if (vemoround(entry.vat, 6, 0) == 0) continue;
      entry.vat = vat_round(entry.vat, round_decimals, run.doc_dec);
    } else if (entry.vat != 0) {
      cerrule_rec rule{};
      if (vat_rounding_rule(entry.code, &rule, 0)) {
        double base_value = 0;
        apply_rounding_rule(&entry.vat, &base_value, rule.round_rule, run.doc_rate, run.local_dec, run.doc_dec,
                            run.vat_round, run.doc_curr);
      } else {
        run.inv_vat += entry.vat;
        continue;
      }
    }
    if (run.da0370_on && run.vat_reg_kind == 'C') run.contra_total -= entry.vat;
    run.inv_vat += entry.vat;
  }
  run.inv_gross += run.inv_vat;
}

void letter_vat_list_build(invoice_run& run) {
  if (!(run.letters_due && run.da0370_on && UsingDA0417())) return;
  list_create_unique(&run.letter_vat_list, sizeof(letter_vat_item), sizeof letter_vat_item::vat_code);
  for (const vat_analysis_entry& entry : run.vat_analysis) {
    if (!entry_used(entry)) continue;
    letter_vat_item item{};
    std::memcpy(item.vat_code, entry.code, sizeof item.vat_code);
    item.goods = item.goods_left = entry.goods;
    item.vat = item.vat_left = entry.vat;
    list_write(&run.letter_vat_list, &item);
  }
}

}  // namespace

void letter_document_total(invoice_run& run, int opdet_handle, const char* order_no) {
  run.inv_vat = run.inv_gross = run.letter_vat_total = run.inv_excise = 0;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", order);
  // Places the table before the order's first line (the order number is no
  // line's key).
  if (!readx(opdet_file, opdet_handle, "D", 1, key, 0, nullptr, nullptr, 0, 0, 0) &&
      !document_placed(*Geterrcode(), "the lines of order " + std::string(order)))
    return;
  for (;;) {
    opdet_rec line{};
    opdet_xstruct line_x{};
    // Each read ends the selection of extension tables: it is made again for
    // every line.
    if (UsingDA0483()) FXSelect(opdet_file, 506);
    if (LegalPaperIndia()) FXSelect(opdet_file, 253);
    if (!readx(opdet_file, opdet_handle, "N", 1, key, 0, &line, &line_x, 0, sizeof line, sizeof line_x)) {
      // A read that failed is no end of the order: its letters would be
      // for less than the document.
      row_read(*Geterrcode(), ("the lines of order " + std::string(order)).c_str());
      break;
    }
    if (std::strncmp(line.order_no, order, 10) != 0) break;
    if (line.line_type[0] == 'C' && std::strncmp(line.warehouse, "di", 2) != 0) continue;
    opdetl_rec lp_line{};
    char line_key[16];
    std::snprintf(line_key, sizeof line_key, "%.14s", line.order_no);
    lp_read(1, 1, line_key, 0, &lp_line, lp_record::order_line);
    add_line(run, line, line_x, lp_line);
  }
  const double discount_excise = add_discount(run);
  analysis_vat(run);
  run.inv_gross += discount_excise;
  letter_vat_list_build(run);

  for (vat_analysis_entry& entry : run.vat_analysis) {
    entry = vat_analysis_entry{};
    entry.code[0] = '}';
  }
  run.disc_vat_code[0] = '\0';
  run.disc_vat_rate = 0;
  if (run.da0370_on) run.contra_total = 0;
}
