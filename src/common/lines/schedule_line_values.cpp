// VAT, tax total and excise of delivery-schedule lines.
#include "src/common/lines/schedule_line_values.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/common/lines/line_vat_steps.h"
#include "src/common/lines/order_line_values.h"
#include "src/common/upper_calls.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Works out excise and VAT on a schedule line, starting from a value the caller passes in. Both
// public VAT functions first send that value through with_excise, which may add the excise from
// so_line_excise. so_line_vat_calc then stores rates and amounts in the line, and
// so_line_tax_total later relies on some of them, so the calculation has to run first.
bool schedule_line_values_yes(const char* flag) { return std::toupper(static_cast<unsigned char>(flag[0])) == 'Y'; }

double schedule_line_values_rounded(double value, int decimals) { return vemoround(value, decimals, 0); }

// The excise and the value it is worked on: a value that does not include
// the excise takes it on.
double with_excise(double value, const sodet_rec* line, sodet_xstruct* excise, int decimals,
                   double* amount) {
  *amount = 0;
  if (!LegalPaperIndia() || !excise) return value;
  *amount = so_line_excise(line, excise, decimals);
  // An inclusive value already holds the excise; otherwise 200 with an excise of 20 goes on as
  // 220.
  return schedule_line_values_yes(excise->excise_inclusive) ? value : value + *amount;
}

}  // namespace

double so_line_excise(const sodet_rec* line, sodet_xstruct* excise, int decimals) {
  const double rate = common_upper_calls().excise_rate(excise->excise_code);
  // The base is the line's stored net value, not the value given to with_excise, so line->value
  // must be set beforehand.
  const double base = line->value;
  double amount = 0;
  // At rate 10 and base 110, an inclusive base gives 10 / 110 * 110 = 10, an exclusive one 11.
  if (!schedule_line_values_yes(excise->excise_exempt))
    amount = schedule_line_values_yes(excise->excise_inclusive) ? rate / (100 + rate) * base : rate / 100 * base;
  excise->excise_rate = rate;
  excise->assessed_value = base;
  excise->excise_amount = schedule_line_values_rounded(amount, decimals);
  return excise->excise_amount;
}

int so_line_vat_calc(double value, sodet_rec* line, int decimals, sodetl_rec* lp_line,
                     soheadl_rec* lp_header, sodet_xstruct* excise) {
  // Leaves before the line is touched, so its rates and amounts stay as they were.
  if (UsingDA0263()) return 1;
  line->vat_rate = vat_rate_or_default(nullptr, line->vat_code);
  const bool legal_paper = LegalPaperMode() != 0;
  const bool gross = legal_paper && SysKeyYes("LPGROSCALC", "10");
  double excise_part = 0;
  double x = with_excise(value, line, excise, decimals, &excise_part);
  // Gross working replaces the value, excise included. A quantity that rounds to zero at six
  // decimals takes gross_value_2, which shares storage with tu_despatched_total and holds a gross
  // value only under legal paper.
  if (gross)
    x = (schedule_line_values_rounded(line->quantity, 6) == 0 ? line->gross_value_2 : line->gross_value_1) *
        line->gross_multiplier;
  if (legal_paper && lp_line && lp_line->ipi_tax_type[0] != '1') {
    line->vat_amount = 0;
    line->svat_amount = 0;
  } else {
    line_vat_steps(
        line, x, gross, excise_part, decimals, [](double amount) { return amount; },
        [&](double rate, double base) {
          const double inclusive_base = line->vat_ind[0] == 'Y' ? line->value : base;
          // Here the base is quantity times assess_value, a different field from the
          // assessed_value that so_line_excise fills: 5 * 40 at rate 10 gives 20.
          return UsingDA0483() && excise
                     ? schedule_line_values_rounded(rate / 100 * (line->quantity * excise->assess_value), decimals)
                     : schedule_line_values_rounded(rate / 100 * inclusive_base, decimals);
        });
  }
  if (!legal_paper || !lp_line || !lp_header) return 0;
  return common_upper_calls().lp_icms_ipi_calc(lp_line->icms_tax_type, lp_header->icms_rate, lp_header->icms_disc_rate,
                                               &lp_line->icms_value, &lp_line->icms_disc_value, x, line->vat_amount,
                                               lp_header->ipi_in_base, &line->value, line->warehouse, line->product,
                                               line->list_price, &lp_line->last_value, lp_line->last_warehouse,
                                               lp_line->last_product, &lp_line->last_reference, decimals);
}

double so_line_tax_total(double value, sodet_rec* line, int decimals, sodet_xstruct* excise) {
  if (UsingDA0263()) return line->vat_amount;
  const double vat = vat_rate_or_default(nullptr, line->vat_code);
  double excise_part = 0;
  value = with_excise(value, line, excise, decimals, &excise_part);
  const bool supplementary = !blank(line->supp_vat_code, 3);
  if (supplementary) {
    // Both taxes come out of the value together: rates 15 and 5 on 120 leave a net value of 100.
    // This must follow with_excise, which reads the old line->value.
    const double both = line->vat_rate + line->supp_vat_rate;
    line->value = value - schedule_line_values_rounded(both / (100 + both) * value, decimals);
  }
  double tax;
  if (line->vat_ind[0] != 'Y')
    tax = schedule_line_values_rounded(vat / 100 * value, decimals);
  else
    tax = supplementary ? schedule_line_values_rounded(vat / 100 * line->value, decimals)
                        : schedule_line_values_rounded(vat / (100 + vat) * value, decimals);
  // Legal paper overrides the tax just worked out, but the net value set above stays changed.
  if (LegalPaperMode() != 0)
    tax = schedule_line_values_rounded(line->vat_amount, decimals) + schedule_line_values_rounded(line->svat_amount, decimals);
  return tax;
}
