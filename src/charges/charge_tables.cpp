// Dictionary definitions of the tables that value a rule: charges, charge
// details, rates, rate lines, base calculations and their formula lines.
#include "platform/core/dictionary/dictionary.h"
#include "src/charges/charge_rows.h"

namespace {

// Registers the six tables that value a rule with the dictionary while the program's static
// objects are built, so nothing here is called by name. Each entry ties a file number and table
// names to a packed record, whose size and members supply the record length and field places.
// Reserved bytes count in the length but have no dictionary field. A changed record therefore
// changes its table's definition, and the size and offset assertions beside the records guard
// against that happening unnoticed.
const dictionary::Registration cgchcode_definition({
    cgchcode_file, "cg_charge_codes", "cgchcode.m", "CEFILESDD", "Charge codes", 'S',
    sizeof(cgchcode_rec),
    {DICTIONARY_FIELD_CHARS("charge_code", 1, cgchcode_rec, charge_code),
     DICTIONARY_FIELD("effective_date", 1, cgchcode_rec, effective_date),
     DICTIONARY_FIELD("gl_code", 1, cgchcode_rec, gl_code),
     DICTIONARY_FIELD("split_discount", 1, cgchcode_rec, split_discount),
     DICTIONARY_FIELD("threshold_kind", 1, cgchcode_rec, threshold_kind)},
    {{"cgchcode_key", {"charge_code"}, true}},
    {}});

// The code takes exactly 8 bytes here, against 9 in the charge row, so that the sequence follows
// it directly. The two then read as one text from the row's first byte, and a code padded to 8
// characters serves as the prefix for all its details.
const dictionary::Registration cgchgdet_definition({
    cgchgdet_file, "cg_charge_details", "cgchgdet.m", "CEFILESDD", "Charge details", 'S',
    sizeof(cgchgdet_rec),
    {DICTIONARY_FIELD("charge_code", 1, cgchgdet_rec, charge_code),
     DICTIONARY_FIELD_CHARS("detail_sequence", 1, cgchgdet_rec, detail_sequence),
     DICTIONARY_FIELD("rate_code", 1, cgchgdet_rec, rate_code),
     DICTIONARY_FIELD("base_calc_id", 1, cgchgdet_rec, base_calculation_id),
     DICTIONARY_FIELD("free_multiple", 1, cgchgdet_rec, free_multiple),
     DICTIONARY_FIELD("free_break", 1, cgchgdet_rec, free_break),
     DICTIONARY_FIELD("free_break_unit", 1, cgchgdet_rec, free_break_unit),
     DICTIONARY_FIELD("free_hierarchy", 1, cgchgdet_rec, free_hierarchy)},
    {{"cgchgdet_key", {"charge_code", "detail_sequence"}, true}},
    {}});

// For free goods the 22 characters of blanks and product start at rate_qualifier, byte 44, and run
// to byte 65, past that member's end at 54. The dictionary field names only the start of that
// text.
const dictionary::Registration cgratcod_definition({
    cgratcod_file, "cg_rate_codes", "cgratcod.m", "CEFILESDD", "Charge rate codes", 'S',
    sizeof(cgratcod_rec),
    {DICTIONARY_FIELD_CHARS("rate_code", 1, cgratcod_rec, rate_code),
     DICTIONARY_FIELD("rate_qualifier", 1, cgratcod_rec, rate_qualifier),
     DICTIONARY_FIELD("unit_flag", 1, cgratcod_rec, unit_flag),
     DICTIONARY_FIELD("unit_code", 1, cgratcod_rec, unit_code)},
    {{"cgratcod_key", {"rate_code"}, true}},
    {}});

// The rate code takes 12 bytes without a terminator, so the sequence starts at byte 12 and
// completes the key text.
const dictionary::Registration cgratdet_definition({
    cgratdet_file, "cg_rate_details", "cgratdet.m", "CEFILESDD", "Charge rate lines", 'S',
    sizeof(cgratdet_rec),
    {DICTIONARY_FIELD("rate_code", 1, cgratdet_rec, rate_code),
     DICTIONARY_FIELD_CHARS("rate_sequence", 1, cgratdet_rec, rate_sequence),
     DICTIONARY_FIELD("rate_value", 1, cgratdet_rec, rate_value),
     DICTIONARY_FIELD("band_low", 1, cgratdet_rec, band_low),
     DICTIONARY_FIELD("band_high", 1, cgratdet_rec, band_high)},
    {{"cgratdet_key", {"rate_code", "rate_sequence"}, true}},
    {}});

// The id member has 13 bytes here but 20 in the formula lines, so an id must be padded to 20
// before it can lead to its lines.
const dictionary::Registration cgbascal_definition({
    cgbascal_file, "cg_base_calcs", "cgbascal.m", "CEFILESDD", "Charge base calculations", 'S',
    sizeof(cgbascal_rec),
    {DICTIONARY_FIELD_CHARS("base_calc_id", 1, cgbascal_rec, base_calculation_id),
     DICTIONARY_FIELD("base_qualifier", 1, cgbascal_rec, base_qualifier)},
    {{"cgbascal_key", {"base_calc_id"}, true}},
    {}});

const dictionary::Registration cgbasseq_definition({
    cgbasseq_file, "cg_base_lines", "cgbasseq.m", "CEFILESDD", "Charge base formula lines", 'S',
    sizeof(cgbasseq_rec),
    {DICTIONARY_FIELD("base_calc_id", 1, cgbasseq_rec, base_calculation_id),
     DICTIONARY_FIELD_CHARS("line", 1, cgbasseq_rec, line),
     DICTIONARY_FIELD("formula", 1, cgbasseq_rec, formula),
     DICTIONARY_FIELD("free_quantity", 1, cgbasseq_rec, free_quantity)},
    {{"cgbasseq_key", {"base_calc_id", "line"}, true}},
    {}});

}  // namespace
