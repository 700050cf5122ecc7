// Indian excise: excise codes of ceexcod.m and the excise of a value.
#pragma once

#include <cstddef>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/tax/excise/excise_rows.h"

// The surcharge row of an excise code (its code row with the surcharge
// columns beside it) into surcharge: 0 when found, dbstatus::missing for a
// blank code or one not on file, another negative status when the read
// failed.
int surcharge_row(const char* code, ceexcod_xstruct* surcharge);

// 1 when the code's row is found (into record); 0 for a blank or missing
// code, with the pop-up "exc_code_missing" when asked.
int excise_code_read(const char* code, ceexcod_rec* record, int show);
// The code's rate; 0 when blank or missing.
double excise_rate(const char* code);
// The excise of a value for the line extension's code and indicators.
double excise_amount(double value, const opdet_xstruct* extension, int decimals);
// Stores the excise of the value, at the extension's own excise_rate, in its
// excise_amount.
void excise_line_amount(opdet_xstruct* extension, double value, int decimals);
// The line's assessable value for the quantity: the extension's assessable
// unit value when feature DA0690 is installed, else the line's net price.
double excise_base_value(const opdet_rec* line, const opdet_xstruct* extension, double quantity);
