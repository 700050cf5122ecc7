// Order tax totals and the VAT of the order discount.
#include "src/cyclor/oi_order_tax.h"

#include <cstdio>
#include <cstring>

#include "platform/core/numbers.h"
#include "src/common/order_line_values.h"
#include "src/datafile/module_switches.h"
#include "src/datafile/syskeys.h"
#include "src/datafile/using_da.h"
#include "src/discounts/line_tax_amounts.h"
#include "src/pricing/narratives.h"
#include "src/pricing/vat_codes.h"
#include "src/tax/excise.h"

namespace {

// Adds one line's net, VAT and excise to the running order totals, and separately works the VAT of
// the order discount into them. The line part takes its figures from line_tax_amounts and passes
// each through line_value_for_total before adding it. The discount part gets its rate from the
// OPDISCVAT setting through oi_discount_vat_rate, which keeps it in this variable between calls.
// The totals belong to the caller and are added to, not reset.
double discount_vat_rate = 0;  // the last rate found for the order discount

// Legal paper in "INVOICE" or "COMMERCIAL" mode (not India).
bool legal_paper_documents() {
  // A missing setting comes back as null and counts as neither mode.
  const char* mode = GetSysKeyQuiet("LEGALPAPER");
  return mode && (std::strcmp(mode, "INVOICE") == 0 || std::strcmp(mode, "COMMERCIAL") == 0);
}

}  // namespace

void oi_add_line_tax(ophead_rec* header, opdet_rec* line, double goods_total, double* net_total,
                     double* gross_total, double* vat_total, double* vat2_total, int decimals,
                     opheadl_rec* tax_details, opdetl_rec* lp_line, double* lp_total,
                     opdet_xstruct* line_ext, double* excise_total, int mode) {
  // The header is the caller's record: its status is set to 'C' just for the line_tax_amounts call
  // and must be put back afterwards, or the caller would go on with the changed status.
  const char stored_status = header->status[0];
  const int split_vat = SysKeyYes("OPSPLITVAT", "00");
  const int settlement_excluded = SysKeyYes("CESETTDISC", "00");
  const int settlement_vat = SysKeyYes("OPSMTDISC", "00");

  char vat_code[4] = {}, vat2_code[4] = {};
  double vat_rate = 0, vat2_rate = 0, vat2 = 0, goods = 0, vat1 = 0, net = 0, gross = 0;
  double excise = 0, excise_rate = 0, assessable = 0, core = 0;
  header->status[0] = 'C';
  line_tax_amounts(vat_code, &vat_rate, vat2_code, &vat2_rate, &vat2, header, line, goods_total,
                   &goods, &vat1, &net, decimals, settlement_vat, settlement_excluded, split_vat,
                   &gross, tax_details, lp_line, 0, line_ext, &excise, &excise_rate, &assessable,
                   &core, mode);
  header->status[0] = stored_status;

  // Gross is rounded from the unrounded sum, not from the rounded parts. With 2 decimals, net
  // 10.004 and VAT 2.004 add 10.00 and 2.00 to their totals but 12.01 to gross.
  auto round = [decimals](double value) { return vemoround(value, decimals, 0); };
  const bool india = LegalPaperIndia() != 0;
  *net_total += line_value_for_total(line, round(net));
  *gross_total += line_value_for_total(line, round(net + vat1 + vat2 + (india ? excise : 0)));
  *vat_total += line_value_for_total(line, round(vat1));
  *vat2_total += line_value_for_total(line, round(vat2));
  if (lp_line && lp_total && legal_paper_documents())
    *lp_total += line_value_for_total_second(line, lp_line->icms_amount - lp_line->ipi_amount);
  // Gross already includes the excise when LegalPaperIndia is set; this separate total is optional
  // and skipped when the pointer is null.
  if (india && excise_total) *excise_total += line_value_for_total(line, round(excise));
}

double oi_discount_vat_rate(const char* tax_class) {
  char value[32] = {};
  // A setting that is missing, empty or all blanks means no VAT on the discount; strspn equals the
  // length just when every character is a blank.
  if (!SysKeyCopy("OPDISCVAT", value) || value[0] == '\0' ||
      std::strspn(value, " ") == std::strlen(value)) {
    discount_vat_rate = 0;
    return discount_vat_rate;
  }
  char code[11];
  std::snprintf(code, sizeof code, "%.10s", value);
  if (narrative_check("005", code, 0, -1)) {
    char matrix_code[11] = {};
    vat_matrix_lookup(matrix_code, tax_class, code, code);
    cevat_rec row{};
    vat_code_read(matrix_code, &row, 2, 0, UsingDA0370() ? "R " : "", nullptr);
    discount_vat_rate = row.vat_rate;
  }
  return discount_vat_rate;
}

// Gives 0 with the totals untouched when VAT is split, otherwise 1, even for a zero rate. Gross
// has the old VAT taken out and the new total put in: gross 120, VAT 20 and discount VAT 10 become
// gross 130 and VAT 30. The discount amount itself is not applied to gross here.
int oi_discount_vat(ophead_rec* header, double* gross_total, double* vat_total, int decimals,
                    ophead_xstruct* header_ext) {
  if (SysKeyYes("OPSPLITVAT", "00")) return 0;
  const double rate = oi_discount_vat_rate(header->vat_type);
  const double discount = vemoround(header->order_discount, decimals, 0);
  double vat = 0;
  if (LegalPaperIndia()) {
    const double excise_rate = discount_excise_rate(header_ext ? header_ext->excise_type : "");
    // Excise on the discount is rounded first and then taxed with it: discount 200, excise 10% and
    // VAT 5% give 220 x 5 / 100 = 11, against 10 in the other branch.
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
