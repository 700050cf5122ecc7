// The values of a new project commitment row.
#include "src/purchasing/commitments/projects/project_commitment_values.h"

#include <cstdio>

#include "platform/core/values/numbers.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Fills in the money fields of one commitment row; both entry points end in set_values and differ
// only in whether non-recoverable tax joins the value. Base amounts come from the supplied
// conversion or from a division by row->rate, so on the division path the rate must be set, and
// not zero, before either is called.
double project_commitment_values_base_of(double value, const prco_rec* row, int decimals, currency_conversion* conversion) {
  if (UsingDA0659()) return currency_convert(value, conversion, -1);
  return vemoround(value / row->rate, decimals, 0);
}

void set_values(double value, prco_rec* row, int decimals, currency_conversion* conversion, double fulfilled,
                int fulfilment) {
  std::snprintf(row->fulfilled, sizeof row->fulfilled, " ");
  std::snprintf(row->reference, sizeof row->reference, "%10s", "");
  row->value = value;
  row->base_value = project_commitment_values_base_of(value, row, decimals, conversion);
  if (fulfilment && fulfilled != 0) {
    // Of a value of 100, a fulfilled 30 leaves 70 and a fulfilled 120 leaves 0. The base
    // outstanding is then worked out afresh from this reduced figure, not scaled from base_value.
    row->outstanding = value - fulfilled < 0 ? 0 : value - fulfilled;
    row->base_outstanding = project_commitment_values_base_of(row->outstanding, row, decimals, conversion);
  } else {
    row->outstanding = row->value;
    row->base_outstanding = row->base_value;
  }
}

}  // namespace

void set_project_commitment_values(const ponlcode_rec* coding, const ponlcode_xstruct* coding_extension,
                                   prco_rec* row, int decimals, currency_conversion* conversion, double fulfilled,
                                   int fulfilment) {
  double value = coding->value;
  // A null extension leaves the value as coded.
  if (UsingDA0370And0361() && coding_extension) value += coding_extension->non_recov_vat;
  set_values(value, row, decimals, conversion, fulfilled, fulfilment);
}

void set_project_commitment_values_gross(const ponlcode_rec* coding, prco_rec* row, int decimals,
                                         currency_conversion* conversion, double fulfilled, int fulfilment) {
  set_values(coding->value, row, decimals, conversion, fulfilled, fulfilment);
}
