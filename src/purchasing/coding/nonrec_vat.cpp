// The non-recoverable share of the VAT of a purchase amount.
#include "src/purchasing/coding/nonrec_vat.h"

#include <cstdio>

#include "src/common/general_text.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/vat/vat_codes.h"

namespace {

struct VatRates {
  double rate = 0;      // percent
  double nonrec = 0;    // percent of the VAT
};

// The rates of the code; both 0 when it is missing.
VatRates rates_of(const char* vat_code) {
  cevat_rec row{};
  cevat_xstruct extension{};
  VatRates rates;
  if (vat_code_read(vat_code, &row, 0, 0, "", &extension) == -1) {
    rates.rate = row.vat_rate;
    rates.nonrec = extension.non_recov_rate;
  }
  return rates;
}

}  // namespace

double nonrec_vat_amount(char* vat_code, double amount, double* recoverable_out) {
  if (blank_text(vat_code, 3) && SysKeyExists("POVATCODE"))
    std::snprintf(vat_code, 4, "%-3.3s", SysKeyValue("POVATCODE", "10"));
  const VatRates rates = rates_of(vat_code);
  const double vat = amount * rates.rate / 100;
  const double nonrec = vat * rates.nonrec / 100;
  if (recoverable_out) *recoverable_out = vat - nonrec;
  return nonrec;
}

double nonrec_vat_share(double amount, const char* vat_code) {
  const VatRates rates = rates_of(vat_code);
  return rates.rate / 100 * amount * rates.nonrec / 100;
}
