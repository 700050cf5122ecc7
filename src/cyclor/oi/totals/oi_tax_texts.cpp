// Tax detail texts of an order line.
#include "src/cyclor/oi/totals/oi_tax_texts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/cyclor/oi/totals/oi_order_tax.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Turns the tax figures of one order line into padded texts and passes them to the VAT details
// window through oi_upper_calls. Amounts are printed at the caller's decimals and rates at a fixed
// three or six. Figures that depend on India legal paper, on DA0483 or on a line extension stay
// empty texts when they do not apply, whereas a missing legal-paper row gives zeros.
std::string oi_tax_texts_number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Pads on the left to 20 characters: 12.5 at 2 decimals becomes 15 spaces followed by 12.50.
std::string amount(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%20.*f", decimals, value);
  return text;
}

}  // namespace

void oi_line_value_texts(const opdet_rec* line, int show_flag, int decimals, order_ctx* order,
                         const opdetl_rec* lp_line, const opheadl_rec* header_lp,
                         const opdet_xstruct* line_ext) {
  // Kept in a local so that DA0370 rounding reaches both the VAT text and the gross value while
  // the line itself stays unchanged.
  double vat = line->vat_amount;
  if (UsingDA0370() && (order->mode & order_mode::invoice))
    vat = oi_line_vat_rounded(line, order->currency);
  const bool india = LegalPaperIndia() != 0;
  // For example, value 100, VAT 20 and supplementary VAT 5 give 125; an excise amount of 10 under
  // India legal paper raises it to 135.
  double gross = line->value + vat + line->svat_amount;
  if (india && line_ext) gross += line_ext->excise_amount;

  const std::string vat_rate = oi_tax_texts_number("%20.3f", line->vat_rate);
  const std::string svat = amount(line->svat_amount, decimals);
  const std::string svat_rate = oi_tax_texts_number("%20.3f", line->supp_vat_rate);
  const std::string gross_text = amount(gross, decimals);
  const std::string state_rate1 = oi_tax_texts_number("%20.6f", header_lp ? header_lp->icms_rate : 0);
  const std::string state_rate2 = oi_tax_texts_number("%20.6f", header_lp ? header_lp->icms_disc_rate : 0);
  const std::string lp_amount1 = amount(lp_line ? lp_line->icms_value : 0, decimals);
  const std::string lp_amount2 = amount(lp_line ? lp_line->icms_disc_value : 0, decimals);
  // The length is bounded by the field size because the code may fill its array without a
  // terminator.
  const std::string vat_ind(line->vat_ind, strnlen(line->vat_ind, sizeof line->vat_ind));
  const std::string vat_text = amount(vat, decimals);
  std::string excise_rate, excise_amount, excise_text;
  if (india && line_ext) {
    excise_rate = oi_tax_texts_number("%20.6f", line_ext->excise_rate);
    excise_amount = amount(line_ext->excise_amount, decimals);
  }
  std::string assessable, line_value;
  if (UsingDA0483() && line_ext) {
    const unsigned mode = order->mode;
    // Invoice and credit note are tested first, so they win if several mode bits are set. A
    // quotation for 10 ordered with an assess_value of 2.5 gives an assessable value of 25.
    const double quantity =
        (mode & (order_mode::invoice | order_mode::credit_note))        ? line->qty_despatched
        : (mode & (order_mode::standard_order | order_mode::quotation)) ? line->qty_ordered
                                                                        : line->qty_allocated;
    assessable = amount(line_ext->assess_value * quantity, decimals);
    line_value = amount(line->value, decimals);
  }
  if (line_ext)
    excise_text.assign(line_ext->excise_included,
                       strnlen(line_ext->excise_included, sizeof line_ext->excise_included));
  if (!show_flag) return;
  oi_upper_calls().show_svat_details(vat_ind.c_str(), vat_text.c_str(), gross_text.c_str(), vat_rate.c_str(),
                                     svat.c_str(), svat_rate.c_str(), state_rate1.c_str(), state_rate2.c_str(),
                                     lp_amount1.c_str(), lp_amount2.c_str(), excise_rate.c_str(), excise_amount.c_str(),
                                     excise_text.c_str(), assessable.c_str(), line_value.c_str());
}
