// Order tax totals and the VAT of the order discount.
#include "src/cyclor/oi/totals/oi_order_tax.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/order_context.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/tax/excise/excise_discount.h"

namespace {

double discount_vat_rate = 0;  // the last rate found for the order discount


}  // namespace

// Nothing is added until line_tax_amounts has filled the local amounts; the net, gross and two VAT
// totals then grow by that line's share. Those four pointers are written without a test and must
// not be null, while lp_line, lp_total and excise_total may be.
void oi_add_line_tax(ophead_rec* header, opdet_rec* line, double goods_total, double* net_total,
                     double* gross_total, double* vat_total, double* vat2_total, int decimals,
                     opheadl_rec* tax_details, opdetl_rec* lp_line, double* lp_total,
                     opdet_xstruct* line_ext, double* excise_total, int mode) {
  const char stored_status = header->status[0];
  const int split_vat = SysKeyYes("OPSPLITVAT", "00");
  const int settlement_excluded = SysKeyYes("CESETTDISC", "00");
  const int settlement_vat = SysKeyYes("OPSMTDISC", "00");

  char vat_code[4] = {}, vat2_code[4] = {};
  double vat_rate = 0, vat2_rate = 0, vat2 = 0, goods = 0, vat1 = 0, net = 0, gross = 0;
  double excise = 0, excise_rate = 0, assessable = 0, core = 0;
  // The header is the caller's own, and oi_counted_quantity tests this same byte for '1' to pick a
  // line's quantity. Leaving 'C' behind would change how the order's next lines are counted, so no
  // return may come between here and the restore.
  header->status[0] = 'C';
  oi_upper_calls().line_tax_amounts(vat_code, &vat_rate, vat2_code, &vat2_rate, &vat2, header, line, goods_total,
                                    &goods, &vat1, &net, decimals, settlement_vat, settlement_excluded, split_vat,
                                    &gross, tax_details, lp_line, 0, line_ext, &excise, &excise_rate, &assessable,
                                    &core, mode);
  header->status[0] = stored_status;

  // Gross is rounded from the unrounded sum, not built from the rounded parts. At 2 decimals, net
  // 10.004 and VAT 2.004 add 10.00 and 2.00, but gross 12.008 adds 12.01.
  auto round = [decimals](double value) { return vemoround(value, decimals, 0); };
  const bool india = LegalPaperIndia() != 0;
  *net_total += line_value_for_total(line, round(net));
  *gross_total += line_value_for_total(line, round(net + vat1 + vat2 + (india ? excise : 0)));
  *vat_total += line_value_for_total(line, round(vat1));
  *vat2_total += line_value_for_total(line, round(vat2));
  // Unlike the other totals, this amount is added without rounding here.
  if (lp_line && lp_total && LegalPaperMode())
    *lp_total += oi_line_legal_paper_amount(line, lp_line);
  if (india && excise_total) *excise_total += line_value_for_total(line, round(excise));
}

double oi_line_legal_paper_amount(const opdet_rec* line, const opdetl_rec* lp_line) {
  return line_value_for_total_second(line, lp_line->icms_value - lp_line->icms_disc_value);
}

double oi_discount_vat_rate(const char* tax_class) {
  char value[32] = {};
  // A span of leading blanks as long as the whole text means the key is all blanks. The held rate
  // is cleared too, so a rate from an earlier call does not survive.
  if (!SysKeyCopy("OPDISCVAT", value) || value[0] == '\0' ||
      std::strspn(value, " ") == std::strlen(value)) {
    discount_vat_rate = 0;
    return discount_vat_rate;
  }
  char code[11];
  std::snprintf(code, sizeof code, "%.10s", value);
  // Only a code that passes this check replaces the held rate. The row starts zeroed, so a read
  // that fills nothing gives rate 0.
  if (narrative_check("005", code, 0, -1)) {
    char matrix_code[11] = {};
    vat_matrix_lookup(matrix_code, tax_class, code, code);
    cevat_rec row{};
    vat_code_read(matrix_code, &row, 2, 0, UsingDA0370() ? "R " : "", nullptr);
    discount_vat_rate = row.vat_rate;
  }
  return discount_vat_rate;
}

// The caller must already have added the signed discount to gross_total, which must also contain
// vat_total. With net 100, VAT 20 and discount -10 at 20%, gross arrives as 110; taking out 20
// leaves 90, VAT becomes 18 and gross ends at 108.
int oi_discount_vat(ophead_rec* header, double* gross_total, double* vat_total, int decimals,
                    ophead_xstruct* header_ext) {
  if (SysKeyYes("OPSPLITVAT", "00")) return 0;
  const double rate = oi_discount_vat_rate(header->vat_type);
  const double discount = vemoround(header->order_discount, decimals, 0);
  double vat = 0;
  if (LegalPaperIndia()) {
    const double excise_rate = disc_excise_rate(header_ext ? header_ext->excise_type : "");
    // Excise on the discount is rounded first and then taxed with it: discount -100 with excise
    // 10% and VAT 20% gives -10, a base of -110 and VAT of -22.
    vat = vemoround((discount + vemoround(excise_rate * discount / 100, decimals, 0)) * rate / 100,
                    decimals, 0);
  } else {
    vat = vemoround(rate * discount / 100, decimals, 0);
  }
  *gross_total -= *vat_total;
  *vat_total += vat;
  *gross_total += vemoround(*vat_total, decimals, 0);
  return 1;
}

// *decimals is written only when a rate or conversion is found, so the caller must set it
// beforehand.
double oi_vat_rounding_rate(currency_ctx* currency, int* decimals) {
  if (!UsingDA0659()) {
    const int found = exchange_rate_read(currency->base_currency, currency->sl_year,
                                         currency->currency_code, currency->sl_curr_type,
                                         currency->sl_period, Getsysdate(), "");
    if (found != 0 && found != -2) {
      fpopmsg("rate_missing", currency->sl_year, currency->currency_code, currency->sl_curr_type,
              0);
      return 0;
    }
    *decimals = current_rate.decimals;
    // A stored rate of zero counts as 1, which keeps the inversion below from dividing by zero.
    const double rate = current_rate.rate == 0 ? 1 : current_rate.rate;
    // With operator "/" a rate of 1.25 is returned as it stands; otherwise its inverse, 0.8, is
    // returned.
    if (std::strncmp(current_rate.currency_operator, "/", 1) == 0) return rate;
    return SysKeyYes("EXCHROUND", "00") ? vemoround(1 / rate, 6, 0) : 1 / rate;
  }
  if (currency_convert_dated(currency->base_currency, currency->currency_code,
                             currency->sl_curr_type, currency->sl_year, currency->sl_period,
                             Getsysdate(), "", -1, 0) == 0)
    *decimals = currency_decimals(currency->currency_code);
  return 0;
}

double oi_line_vat_rounded(const opdet_rec* line, currency_ctx* currency) {
  double value = line->vat_amount;
  int decimals = currency->local_decimals;
  const bool local = currency->currency_code[0] == '\0' || currency->currency_code[0] == ' ';
  const char* round_key = GetSysKeyQuiet("OPVATROUND");
  // A filled key leaves the VAT of a line in local currency untouched; other currencies still go
  // through the rule.
  if (round_key && round_key[0] && std::strspn(round_key, " ") != std::strlen(round_key) && local)
    return value;
  const double rate = local ? 0 : oi_vat_rounding_rate(currency, &decimals);
  char basis[32] = "NONE";
  SysKeyCopy("CEVATROUND", basis);
  const char* default_text = GetSysKeyQuiet("OPVATCODE");
  char code[4];
  std::snprintf(code, sizeof code, "%.3s", default_text ? default_text : "");
  if (std::strncmp(line->vat_code, code, 3) != 0 &&
      vat_code_read(line->vat_code, nullptr, 0, 0, "R ", nullptr))
    std::snprintf(code, sizeof code, "%.3s", line->vat_code);
  cerrule_rec rule{};
  // Without a rule for the code the VAT amount is returned unrounded. The second amount exists
  // only to satisfy the call and is dropped.
  if (vat_rounding_rule(code, &rule, 0)) {
    double second = 0;
    apply_rounding_rule(&value, &second, rule.round_rule, rate, currency->local_decimals, decimals,
                        basis, currency->currency_code);
  }
  return value;
}
