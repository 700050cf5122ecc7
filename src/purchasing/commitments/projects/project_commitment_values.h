// The values of a new project commitment row.
#pragma once

#include "src/pricing/currency/currency_conversion.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"

// Value, base value and outstanding values of a currency row from the
// coding line (with its non-recoverable tax under DA0370 and DA0361); the
// base through the conversion with DA0659, else the value over the row's
// rate rounded to the decimals. With the fulfilment flag set, a fulfilled
// amount reduces the outstanding value, never below 0. Fulfilled " ",
// reference blank.
void set_project_commitment_values(const ponlcode_rec* coding, const ponlcode_xstruct* coding_extension,
                                   prco_rec* row, int decimals, currency_conversion* conversion, double fulfilled,
                                   int fulfilment);
// The same for a gross row, without the tax.
void set_project_commitment_values_gross(const ponlcode_rec* coding, prco_rec* row, int decimals,
                                         currency_conversion* conversion, double fulfilled, int fulfilment);
