// The dictionary definition of cealtrp.m.
#include "src/orderentry/invoice/print/alt_curr_print_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the layout of the print settings table with the dictionary while static objects are
// set up, before main runs. Its key of program and then customer matches the 40 characters that
// read_print_settings builds, so the two must change together.
const dictionary::Registration cealtrp_definition({
    cealtrp_file, "cealtrp", cealtrp_table, cealtrp_directory_key, "Alternative-currency print settings", 'S',
    sizeof(alt_curr_print_row),
    {DICTIONARY_FIELD("program", 1, alt_curr_print_row, program),
     DICTIONARY_FIELD("customer", 1, alt_curr_print_row, customer),
     DICTIONARY_FIELD("key_end", 1, alt_curr_print_row, key_end),
     DICTIONARY_FIELD("print_lines", 1, alt_curr_print_row, print_lines),
     DICTIONARY_FIELD("print_totals", 1, alt_curr_print_row, print_totals)},
    {{"by_program", {"program", "customer"}, true}},
    {}});

}  // namespace
