// The operator's entry of a unit conversion that is missing, stored both
// ways in the general conversion table when asked.
#pragma once

#include "src/common/units/unit_tables.h"

// Asks for the factor, method, breaks and whether to store the conversion
// of one unit to the other (form "main"), applies it to the quantity with
// the decimals check and, with the write flag "Y", writes it and its reverse
// to stunitc.m in one transaction (both or neither; a failure is told).
// -1 converted (record and converted quantity set), 0 not.
int conversion_entry(const unit_rec& from, const unit_rec& to, const char* kind, double quantity,
                     unit_conv_rec* conversion, const char* product, double* converted);
