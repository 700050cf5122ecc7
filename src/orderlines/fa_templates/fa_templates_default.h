// The default fixed-asset template of an order line, found by three codes.
#pragma once

#include "src/assets/fixed_assets/fa_templates_tables.h"

// The first default template held under the codes, tried in this order:
// (1, 2, 3), (1, 2, -), (1, -, 3), (1, -, -), (-, 2, 3), (-, 2, -), (-, -, 3),
// where "-" is a blank code. -1 with the row, or 0 with a cleared row: none
// held, or one that could not be read (its status in the status code).
int default_fa_template(const char* code1, const char* code2, const char* code3, fadeftp_rec* row);
