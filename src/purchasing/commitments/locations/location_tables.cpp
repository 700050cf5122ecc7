// Dictionary definitions of the location receipts and invoices of purchase
// orders.
#include "src/purchasing/commitments/locations/location_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration polocros_definition({
    polocros_file, "polocros", "polocros.m", "POFILESDD", "Purchase order location cross references", 'S',
    int(sizeof(polocros_rec)),
    {{"order_no", 1, offsetof(polocros_rec, order_no), 10},
     {"line_no", 1, offsetof(polocros_rec, line_no), 4},
     {"reference", 1, offsetof(polocros_rec, reference), 10}},
    {{"polocros_key", {"order_no", "line_no"}, false}, {"polocros_line", {"order_no", "line_no"}, false}},
    {}});

const dictionary::Registration polocrec_definition({
    polocrec_file, "polocrec", "polocrec.m", "POFILESDD", "Purchase order location receipts", 'S',
    int(sizeof(polocrec_rec)),
    {{"prefix", 1, offsetof(polocrec_rec, prefix), 16},
     {"text", 1, offsetof(polocrec_rec, text), 6},
     {"order_no", 1, offsetof(polocrec_rec, order_no), 11},
     {"line_no", 1, offsetof(polocrec_rec, line_no), 5},
     {"quantity", 5, offsetof(polocrec_rec, quantity), 8}},
    {{"polocrec_key", {"prefix"}, false}},
    {}});

const dictionary::Registration polocinv_definition({
    polocinv_file, "polocinv", "polocinv.m", "POFILESDD", "Purchase order location invoices", 'S',
    int(sizeof(polocinv_rec)),
    {{"prefix", 1, offsetof(polocinv_rec, prefix), 16},
     {"order_no", 1, offsetof(polocinv_rec, order_no), 11},
     {"line_no", 1, offsetof(polocinv_rec, line_no), 5},
     {"quantity", 5, offsetof(polocinv_rec, quantity), 8},
     {"value", 5, offsetof(polocinv_rec, value), 8}},
    {{"polocinv_key", {"prefix"}, false}},
    {}});

}  // namespace
