// Line value and tax: the value is rounded and stored first; the tax route
// (sales-tax library, Australian sales tax or VAT) follows.
#include "src/pricing/vat/line_value_tax.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/unaligned.h"
#include "platform/salestax/salestax.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/upper_calls.h"

int line_value_tax(double* value, double quantity, double price, opdet_rec* line, int decimals,
                   opdetl_rec* lp_line, opheadl_rec* lp_header, opdet_xstruct* extension) {
  const std::string order_no(line->order_no, strnlen(line->order_no, 10));
  // The value usually lies in the line's packed row: written as bytes.
  const double amount = round_min_unit(vemoround(quantity * price, decimals, 0), 44, order_no.c_str());
  store_unaligned(value, amount);

  double vat_base = amount;
  if (LegalPaperIndia() && extension) {
    extension->excise_rate = pricing_upper_calls().excise_rate(extension->excise_code);
    pricing_upper_calls().excise_line_amount(extension, amount, decimals);
    const bool included =
        std::toupper(static_cast<unsigned char>(extension->excise_included[0])) == 'Y';
    if (!included) vat_base = amount + extension->excise_amount;
  }

  if (UsingDA0263()) {
    ophead_rec header{};
    ophead_xstruct header_extension{};
    opdet_xstruct no_extension{};
    char output[salestax_output_size] = {};
    if (!CalculateOrderTax(&header, &header_extension, line, extension ? extension : &no_extension,
                           output, 1, nullptr)) {
      // Inside the caller's document the pop-up waits until it has ended.
      tell_after_transaction("vst_bad_calctax", 0);
      return 0;
    }
    return 1;
  }
  if (UsingDA0418()) {
    pricing_upper_calls().aus_line_value_tax(amount, line, decimals, pricing_upper_calls().aus_header_copy(nullptr),
                                             quantity);
    return 1;
  }
  line_vat_calc(vat_base, line, decimals, lp_line, lp_header, extension);
  return 1;
}
