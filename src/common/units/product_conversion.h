// A product's own unit conversion: the row entered for the product, or one
// derived from the product's rows and the general conversions.
#pragma once

#include "src/common/units/unit_tables.h"

// -1 when the product has a conversion from one unit to the other, entered
// or derived (the record then holds the units, kind, factor, method and
// breaks), 0 when not. Units are 6 characters, the kind 1.
int product_conversion(const char* product, const char* from, const char* to, const char* kind,
                       unit_conv_rec* conversion);
