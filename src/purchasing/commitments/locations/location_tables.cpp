// Dictionary definitions of the location receipts and invoices of purchase
// orders.
#include "src/purchasing/commitments/locations/location_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the row layouts of the location cross reference, receipt and invoice tables with the
// dictionary while the program's static objects are constructed. Each entry ties a file number to
// its row size, field offsets and keys, so a change to one of the packed structs must be matched
// here.
const dictionary::Registration polocros_definition({
    polocros_file, "polocros", "polocros.m", "POFILESDD", "Purchase order location cross references", 'S',
    int(sizeof(polocros_rec)),
    {DICTIONARY_FIELD("order_no", 1, polocros_rec, order_no),
     DICTIONARY_FIELD("line_no", 1, polocros_rec, line_no),
     DICTIONARY_FIELD("reference", 1, polocros_rec, reference)},
    {{"polocros_key", {"order_no", "line_no"}, false}, {"polocros_line", {"order_no", "line_no"}, false}},
    {}});

// order_no and line_no are given explicit lengths of 11 and 5, one byte more than the struct
// members, so each takes in the filler byte behind it: order_no runs from 43 up to line_no at 54.
const dictionary::Registration polocrec_definition({
    polocrec_file, "polocrec", "polocrec.m", "POFILESDD", "Purchase order location receipts", 'S',
    int(sizeof(polocrec_rec)),
    {DICTIONARY_FIELD("prefix", 1, polocrec_rec, prefix),
     DICTIONARY_FIELD("text", 1, polocrec_rec, text),
     {"order_no", 1, offsetof(polocrec_rec, order_no), 11},
     {"line_no", 1, offsetof(polocrec_rec, line_no), 5},
     DICTIONARY_FIELD("quantity", 5, polocrec_rec, quantity)},
    {{"polocrec_key", {"prefix"}, false}},
    {}});

const dictionary::Registration polocinv_definition({
    polocinv_file, "polocinv", "polocinv.m", "POFILESDD", "Purchase order location invoices", 'S',
    int(sizeof(polocinv_rec)),
    {DICTIONARY_FIELD("prefix", 1, polocinv_rec, prefix),
     {"order_no", 1, offsetof(polocinv_rec, order_no), 11},
     {"line_no", 1, offsetof(polocinv_rec, line_no), 5},
     DICTIONARY_FIELD("quantity", 5, polocinv_rec, quantity),
     DICTIONARY_FIELD("value", 5, polocinv_rec, value)},
    {{"polocinv_key", {"prefix"}, false}},
    {}});

}  // namespace
