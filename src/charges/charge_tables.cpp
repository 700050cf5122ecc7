// Dictionary definitions of the tables that value a rule: charges, charge
// details, rates, rate lines, base calculations and their formula lines.
#include "platform/core/dictionary/dictionary.h"
#include "src/charges/charge_rows.h"

namespace {

const dictionary::Registration cgchcode_definition({
    cgchcode_file, "cg_charge_codes", "cgchcode.m", "CEFILESDD", "Charge codes", 'S',
    sizeof(cgchcode_rec),
    {{"charge_code", 1, offsetof(cgchcode_rec, charge_code), 8},
     {"effective_date", 1, offsetof(cgchcode_rec, effective_date), 9},
     {"gl_code", 1, offsetof(cgchcode_rec, gl_code), 17},
     {"split_discount", 1, offsetof(cgchcode_rec, split_discount), 2},
     {"threshold_kind", 1, offsetof(cgchcode_rec, threshold_kind), 2}},
    {{"cgchcode_key", {"charge_code"}, true}},
    {}});

const dictionary::Registration cgchgdet_definition({
    cgchgdet_file, "cg_charge_details", "cgchgdet.m", "CEFILESDD", "Charge details", 'S',
    sizeof(cgchgdet_rec),
    {{"charge_code", 1, offsetof(cgchgdet_rec, charge_code), 8},
     {"detail_sequence", 1, offsetof(cgchgdet_rec, detail_sequence), 4},
     {"rate_code", 1, offsetof(cgchgdet_rec, rate_code), 13},
     {"base_calc_id", 1, offsetof(cgchgdet_rec, base_calculation_id), 13},
     {"free_multiple", 1, offsetof(cgchgdet_rec, free_multiple), 2},
     {"free_break", 1, offsetof(cgchgdet_rec, free_break), 11},
     {"free_break_unit", 1, offsetof(cgchgdet_rec, free_break_unit), 11},
     {"free_hierarchy", 1, offsetof(cgchgdet_rec, free_hierarchy), 11}},
    {{"cgchgdet_key", {"charge_code", "detail_sequence"}, true}},
    {}});

const dictionary::Registration cgratcod_definition({
    cgratcod_file, "cg_rate_codes", "cgratcod.m", "CEFILESDD", "Charge rate codes", 'S',
    sizeof(cgratcod_rec),
    {{"rate_code", 1, offsetof(cgratcod_rec, rate_code), 12},
     {"rate_qualifier", 1, offsetof(cgratcod_rec, rate_qualifier), 11},
     {"unit_flag", 1, offsetof(cgratcod_rec, unit_flag), 11},
     {"unit_code", 1, offsetof(cgratcod_rec, unit_code), 7}},
    {{"cgratcod_key", {"rate_code"}, true}},
    {}});

const dictionary::Registration cgratdet_definition({
    cgratdet_file, "cg_rate_details", "cgratdet.m", "CEFILESDD", "Charge rate lines", 'S',
    sizeof(cgratdet_rec),
    {{"rate_code", 1, offsetof(cgratdet_rec, rate_code), 12},
     {"rate_sequence", 1, offsetof(cgratdet_rec, rate_sequence), 4},
     {"rate_value", 1, offsetof(cgratdet_rec, rate_value), 21},
     {"band_low", 1, offsetof(cgratdet_rec, band_low), 11},
     {"band_high", 1, offsetof(cgratdet_rec, band_high), 11}},
    {{"cgratdet_key", {"rate_code", "rate_sequence"}, true}},
    {}});

const dictionary::Registration cgbascal_definition({
    cgbascal_file, "cg_base_calcs", "cgbascal.m", "CEFILESDD", "Charge base calculations", 'S',
    sizeof(cgbascal_rec),
    {{"base_calc_id", 1, offsetof(cgbascal_rec, base_calculation_id), 12},
     {"base_qualifier", 1, offsetof(cgbascal_rec, base_qualifier), 11}},
    {{"cgbascal_key", {"base_calc_id"}, true}},
    {}});

const dictionary::Registration cgbasseq_definition({
    cgbasseq_file, "cg_base_lines", "cgbasseq.m", "CEFILESDD", "Charge base formula lines", 'S',
    sizeof(cgbasseq_rec),
    {{"base_calc_id", 1, offsetof(cgbasseq_rec, base_calculation_id), 20},
     {"line", 1, offsetof(cgbasseq_rec, line), 4},
     {"formula", 1, offsetof(cgbasseq_rec, formula), 101},
     {"free_quantity", 1, offsetof(cgbasseq_rec, free_quantity), 8}},
    {{"cgbasseq_key", {"base_calc_id", "line"}, true}},
    {}});

}  // namespace
