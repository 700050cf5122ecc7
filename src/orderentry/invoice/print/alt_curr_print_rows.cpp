// The dictionary definition of cealtrp.m.
#include "src/orderentry/invoice/print/alt_curr_print_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration cealtrp_definition({
    cealtrp_file, "cealtrp", cealtrp_table, cealtrp_directory_key, "Alternative-currency print settings", 'S',
    sizeof(alt_curr_print_row),
    {{"program", 1, offsetof(alt_curr_print_row, program), 20},
     {"customer", 1, offsetof(alt_curr_print_row, customer), 20},
     {"key_end", 1, offsetof(alt_curr_print_row, key_end), 1},
     {"print_lines", 1, offsetof(alt_curr_print_row, print_lines), 2},
     {"print_totals", 1, offsetof(alt_curr_print_row, print_totals), 2}},
    {{"by_program", {"program", "customer"}, true}},
    {}});

}  // namespace
