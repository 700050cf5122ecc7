// The tax figures of one order line. Every round() below is vemoround to the
// caller's decimals, left out where a VAT rounding rule defers it.
#include "src/discounts/tax/line_tax_amounts.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/excise/excise.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_tax.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Works out one line's figures in stages that overwrite the same few locals: codes and rates,
// goods with excise, VAT taken out of or put on the goods, ICMS and IPI, the order discount's
// share, the settlement discount and the last rounding. Each stage reads what the one before left,
// so their order matters. The line total is stored before the two discount stages, while most
// other results are written at the end.
constexpr int kStateRecord = 7;

// Looks at three characters at most and stops at the terminator, so an empty text counts as blank
// just as three spaces do.
bool blank_code(const char* code) {
  for (int i = 0; i < 3 && code[i]; ++i)
    if (code[i] != ' ') return false;
  return true;
}

// The target must hold 4 bytes; the source needs no terminator after its third character.
void copy_code(char* out, const char* code) { std::snprintf(out, 4, "%.3s", code); }

// VAT of a code is left unrounded when the document rounds it by the code's rule.
bool deferred(const char* code, int keep_unrounded) {
  // The rule is looked up only when the item is on, the caller asked for unrounded values and
  // there is a code; otherwise VAT is rounded at once.
  if (!UsingDA0370() || !keep_unrounded || blank_code(code)) return false;
  cerrule_rec rule{};
  return vat_rounding_rule(code, &rule, 0) != 0;
}

}  // namespace

// Besides its outputs this changes its inputs: with item DA0483 the line's supplementary VAT
// amount is overwritten, and the ICMS and IPI step is given pointers into lp_line. The line
// extension and both legal-paper rows may be null, and the steps that need them are then left out.
void line_tax_amounts(char* vat_code, double* vat_rate, char* svat_code, double* svat_rate,
                      double* svat_amount, ophead_rec* header, opdet_rec* line, double order_goods,
                      double* goods_out, double* vat_amount, double* net_value, int decimals,
                      int settlement_vat, int settlement_excluded, int split_order_discount,
                      double* line_total, opheadl_rec* lp_header, opdetl_rec* lp_line,
                      int keep_unrounded, opdet_xstruct* line_ext, double* excise_amount,
                      double* excise_rate_out, double* assessable_value, double* core_value,
                      int document_kind) {
  auto round = [decimals](double value) { return vemoround(value, decimals, 0); };
  *excise_amount = *excise_rate_out = *assessable_value = *core_value = 0;
  const bool legal = LegalPaperMode() != 0;
  const bool india = LegalPaperIndia() && line_ext;
  const char status = header->status[0];
  const bool stored = legal || UsingDA0263() || status == 'C' || status == '8';

  double rate = 0;
  if (stored) {
    rate = line->vat_rate;
    copy_code(vat_code, line->vat_code);
  } else {
    char code[4] = {};
    // The code reported is the one the lookup hands back, which need not be the line's own.
    rate = vat_rate_or_default(code, line->vat_code);
    copy_code(vat_code, code);
  }
  double erate = 0;
  if (india) erate = stored ? line_ext->excise_rate : excise_rate(line_ext->excise_code);
  // Only the code text is filled in here; the rate found above stays as it is.
  if (UsingDA0370() && blank_code(vat_code)) {
    const char* text = GetSysKeyQuiet("OPVATCODE");
    copy_code(vat_code, text ? text : "");
  }

  double srate = 0;
  if (blank_code(line->supp_vat_code)) {
    svat_code[0] = '\0';
  } else if (stored) {
    srate = line->supp_vat_rate;
    copy_code(svat_code, line->supp_vat_code);
  } else {
    char code[4] = {};
    srate = vat_rate_or_default(code, line->supp_vat_code);
    copy_code(svat_code, code);
  }
  // VAT and supplementary VAT are deferred separately, since each code can have its own rule.
  const bool defer_vat = deferred(vat_code, keep_unrounded);
  const bool defer_svat = deferred(svat_code, keep_unrounded);
  auto round_vat = [&](double value) { return defer_vat ? value : round(value); };
  auto round_svat = [&](double value) { return defer_svat ? value : round(value); };
  // With item DA0691 the supplementary rate is charged on the VAT instead of the goods: goods 100,
  // VAT 20 and a rate of 10 give 2, not 10.
  auto surcharge_on_vat = [&](double svat, double vat) {
    return UsingDA0691() ? round_svat(srate * vat / 100) : svat;
  };

  const bool inclusive = line->vat_ind[0] == 'Y';
  // The value of a tax-inclusive line is held without its tax, so the stored tax is added back
  // before it is taken out again at the rates: 100 + 20 gives goods of 120.
  const double included_tax = inclusive ? line->vat_amount + line->svat_amount : 0;
  const bool excise_included = india && line_ext->excise_included[0] == 'Y';
  const bool exempt = india && line_ext->excise_exempt[0] == 'Y';
  double goods = 0, net = 0, assess = 0, excise = 0;
  if (india) {
    // With excise included, value 100 and stored excise 10 at 10% give 110, of which 10 / 110 is
    // excise; net and assessable value fall back to 100 and goods are 110. With excise not
    // included, the same value gets 10 on top.
    assess = round(line->value + (excise_included ? line_ext->excise_amount : 0) + included_tax);
    net = assess;
    if (excise_included) {
      if (!exempt) excise = round(erate / (100 + erate) * assess);
      goods = round(line->value + excise + included_tax);
      net -= excise;
      assess = net;
    } else {
      if (!exempt) excise = round(erate / 100 * assess);
      goods = round(line->value + excise + included_tax);
    }
  } else {
    goods = round(line->value + included_tax);
    net = goods;
  }
  const bool australian = !india && UsingDA0418();
  const double taxable = australian ? aus_line_tax_amount(line, aus_row::get, 0) : 0;

  const bool gross_calc = legal && SysKeyYes("LPGROSCALC", "00");
  double gross_kept = 0;
  if (gross_calc) {
    // Goods are replaced by the gross figure for the tax calculation, while net still starts from
    // the line's value.
    goods = gross_unit_value(line, lp_header) * line->unit_list_price;
    gross_kept = goods;
  }

  double vat = 0, svat = 0;
  // On legal paper with a line row, VAT is worked out only for tax type "1"; without that row it
  // applies as usual.
  const bool vat_applies = !(legal && lp_line && lp_line->ipi_tax_type[0] != '1');
  if (vat_applies && inclusive) {
    // When the taxable amount reaches the goods, it is treated as holding the tax: 110 at 10%
    // gives 10. A smaller one has the rate put on it: 50 at 10% gives 5.
    if (australian)
      vat = taxable >= goods ? round(rate / (100 + rate) * taxable) : round(rate * taxable / 100);
    else
      vat = round_vat(rate / (100 + rate) * goods);
    net -= vat;
    // Supplementary VAT is taken out of what is left after VAT, so goods must be lowered first:
    // 120 at 20% leaves 100, and a supplementary 10% then takes 10 / 110 of that 100.
    goods = net;
    if (australian)
      svat = taxable >= goods ? round(srate / (100 + srate) * taxable) : round(srate * taxable / 100);
    else
      svat = round_svat(srate / (100 + srate) * goods);
    svat = surcharge_on_vat(svat, vat);
    net -= svat;
    goods = net;
    // Net holds no excise, so it is put back into the goods reported.
    if (india) goods += excise;
    if (gross_calc) goods = gross_kept - vat - svat;
  } else if (vat_applies) {
    if (UsingDA0263()) {
      vat = line->vat_amount;
      svat = line->svat_amount;
    } else if (australian) {
      vat = round(rate * taxable / 100);
      svat = surcharge_on_vat(round(srate * taxable / 100), vat);
    } else {
      vat = round_vat(rate * goods / 100);
      // The surcharge works on the VAT as already rounded, so VAT has to come first.
      svat = surcharge_on_vat(round_svat(srate * goods / 100), vat);
    }
  }

  if (legal && lp_header && lp_line) {
    double state_percentage = 0;
    const bool reduced = lp_header->reduced_base[0] == 'Y';
    if (reduced) {
      cestate_rec state{};
      char key[8];
      std::snprintf(key, sizeof key, "%.2s", lp_header->del_state);
      if (lp_read(1, 1, key, 0, &state, kStateRecord))
        state_percentage = state.icms_base_pct;
      else {
        // A state table that fails ends the run: it is not a state without
        // a rate. A document being stored tells the missing one once its
        // transaction has ended.
        file_row_or_stop(0, "cestate.m");
        tell_after_transaction("invalid_icms_value", 0);
      }
    }
    // A base percentage of 60 turns goods of 1000 into a base of 600; a state that was not found
    // leaves the percentage, and so the base, at 0.
    const double base = reduced ? state_percentage / 100 * goods : goods;
    // Net is passed by address, so the line total must be summed after this call.
    lp_icms_ipi_calc(lp_line->icms_tax_type, lp_header->icms_rate, lp_header->icms_disc_rate,
                     &lp_line->icms_value, &lp_line->icms_disc_value, base, vat,
                     lp_header->ipi_in_base, &net, line->warehouse, line->product,
                     line->list_price, &lp_line->last_value, lp_line->last_warehouse,
                     lp_line->last_product, &lp_line->last_reference, decimals);
  }

  *line_total = round(vat + svat + net + (india ? excise : 0));

  bool after_tax = false;
  double goods_before_share = 0;
  const double discount = header->order_discount;
  // A negative discount lowers the goods: -10 over order goods of 100 takes 4 from a line of 40.
  // With order goods of 0 nothing is shared, but the taxes are still worked out again.
  if (discount != 0 && split_order_discount && !legal) {
    if (order_goods != 0) {
      if (india) {
        const double share = round(net / order_goods * discount * -1);
        assess -= share;
        if (!exempt) excise = round(erate / 100 * assess);
        goods = inclusive ? round((assess + excise) * 100 / (100 + rate + srate)) : assess + excise;
      } else {
        if (SysKeyYes("OPPOSTDISC", "00") && document_kind == 4) {
          // VAT is still charged on the reduced goods; the full value is kept only to be reported
          // at the end.
          after_tax = true;
          goods_before_share = goods;
        }
        goods -= round(-1 * discount / order_goods * goods);
      }
      goods = round_min_unit(goods, 18, header->customer);
    }
    if (!UsingDA0263()) {
      // By now the goods are without VAT on inclusive lines too, so the plain percentage applies.
      vat = round_vat(rate / 100 * goods);
      svat = round_svat(srate / 100 * goods);
    }
    if (srate != 0) svat = surcharge_on_vat(svat, vat);
  }

  const double settlement = header->smt_disc;
  if (settlement_vat && settlement > 0 && !settlement_excluded && !legal) {
    // VAT is taken out of the discounted gross: goods 100 with VAT 20 less 5% is 114, and 20 / 120
    // of it is 19. The goods reported stay at 100.
    const double gross = goods + vat + svat;
    const double discounted = gross - settlement / 100 * gross;
    if (india)
      excise = exempt ? 0 : (assess + excise) * (100 - settlement) / 100 / (100 + erate) * erate;
    vat = round_vat(discounted / (100 + rate) * rate);
    svat = round_svat(discounted / (100 + srate) * srate);
    if (srate != 0) svat = surcharge_on_vat(svat, vat);
  }

  // Rounding to the customer's unit comes after the discount stages, so they work on finer
  // amounts.
  vat = round_min_unit(vat, 18, header->customer);
  svat = round_min_unit(svat, 18, header->customer);

  if (legal && lp_header && lp_header->operation_flag[0] == 'n') {
    if (std::strncmp(header->order_no, "CN", 2) == 0) {
      vat = svat = net = goods = 0;
    } else if (lp_line) {
      // The line total is already stored and keeps the earlier net.
      net = lp_line->icms_value;
    }
  }
  if (after_tax) goods = round_min_unit(goods_before_share, 18, header->customer);

  if (UsingDA0483() && line_ext) {
    // Supplementary VAT is replaced, whatever was found above: 3 units assessed at 50 give a core
    // value of 150, and 10% of it is 15.
    const double quantity = (document_kind & (4 | 8)) ? line->qty_despatched : line->qty_allocated;
    *core_value = round(quantity * line_ext->assess_value);
    svat = round_svat(*core_value * srate / 100);
    line->svat_amount = svat;
  }

  *vat_rate = rate;
  *svat_rate = srate;
  *svat_amount = svat;
  *goods_out = goods;
  *vat_amount = vat;
  *net_value = net;
  *excise_amount = excise;
  *excise_rate_out = erate;
  *assessable_value = assess;
}

namespace {
// Provided to the order-input library: the tax amounts of a line.
[[maybe_unused]] const bool line_tax_amounts_provided_to_oi =
    oi_upper_calls().line_tax_amounts.provide(line_tax_amounts);
}  // namespace
