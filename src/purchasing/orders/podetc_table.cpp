// Dictionary definition of the ordered prices of purchase-order lines.
#include "src/purchasing/orders/podetc_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration podetc_definition({
    podetc_file, "podetc", "podetc.m", "POFILESDD", "Ordered prices of purchase-order lines", 'S',
    int(podetc_size),
    {{"line_key", 1, offsetof(podetc_rec, line_key), 14}, DICTIONARY_FIELD("unit_price", 5, podetc_rec, unit_price)},
    {{"podetc_key", {"line_key"}, true}},
    {}});

}  // namespace
