// The rounding rule that a VAT code names for its tax amounts.
#pragma once

#include "src/pricing/rounding_rules.h"

// 1 when the code and its rounding rule were read (the rule row in rule), 0
// otherwise. A non-zero message flag shows why a code or rule is missing.
int vat_rounding_rule(const char* code, cerrule_rec* rule, int message_flag);
