// The fixed-asset side of purchase-ledger invoice lines: a line's nominal
// code and amount checked against its template.
#pragma once

#include "src/assets/fixed_assets/fa_settings.h"

// 1 when the line may stand: its nominal code fits the additions mask of the
// template's category (or of the category's parent), or with "FAIGLENT" YES
// the operator accepts the misfit with F9. 0 when the template is missing
// or the misfit stands. A line amount other than the template's capital
// value is offered: F9 takes a positive amount into the template, any other
// answer puts the capital value back into the amount ("invalid_ccost" for an
// amount of 0 or below, nothing changed).
int fa_pl_line_template_check(const fa_context& context, const char* template_no, const char* nominal_code,
                              double* amount);
