// The fixed-asset side of ledger invoice lines: a line's nominal code and
// amount checked against its template, the lines' template numbers on a
// form, and the line a form field lies on.
#pragma once

#include "src/assets/fixed_assets/fa_settings.h"
#include "src/purchasing/plinv_table.h"
#include "src/salesledger/tables/slinv_table.h"

// 1 when the line may stand: its nominal code fits the additions mask of the
// template's category (or of the category's parent), or with "FAIGLENT" YES
// the operator accepts the misfit with F9. 0 when the template is missing
// or the misfit stands. A line amount other than the template's capital
// value is offered: F9 takes a positive amount into the template, any other
// answer puts the capital value back into the amount ("invalid_ccost" for an
// amount of 0 or below, nothing changed).
int fa_pl_line_template_check(const fa_context& context, const char* template_no, const char* nominal_code,
                              double* amount);

// The ten template numbers of an invoice's extension into elements 1
// to 10 of the form's array field "fa_tempno".
void fa_pl_tempno_show(const char* form, const plinv_xstruct& extension);
void fa_sl_tempno_show(const char* form, const slinv_xstruct& extension);

// The invoice line (0 to 9) whose element of the line fields ("nl_code",
// "vat_code", "amount", "gorv", for sales invoices "goods_vat", then
// "expense_code" and "project_code") is the field where the last input
// stopped; 10 when the field is on no line.
void fa_pl_line_of_field(int* line);
void fa_sl_line_of_field(int* line);
